// The window definitions are laid out at 96 DPI; the display may have more. Every place, size
// and font height goes through here, so at 96 DPI nothing changes by a pixel.
#pragma once

namespace kestrune::win32 {

class Scale {
  public:
    explicit Scale(int dpi = 96) : dpi_(dpi > 0 ? dpi : 96) {}
    int dpi() const { return dpi_; }
    // Rounded to nearest, halves away from zero, as MulDiv does.
    int px(int logical) const { return div(static_cast<long long>(logical) * dpi_, 96); }
    int logical(int px) const { return div(static_cast<long long>(px) * 96, dpi_); }

    // The system DPI the program was started with (it declares itself DPI aware).
    static Scale ofSystem();

  private:
    static int div(long long n, long long d) {
        return static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
    }
    int dpi_;
};

} // namespace kestrune::win32
