#include "ui/tray.h"

#include "text/gbk.h"
#include "ui/ico.h"

namespace kestrune::ui {

namespace {

// First the image for the size the system asks for at its scale (16 pixels at 96 DPI, 24 at
// 144), not a 16-pixel image stretched; then, should that yield no icon, the file's choice
// for 32.
OsHandle makeIcon(Frontend& fe, const IconImages& image) {
    const int size = fe.smallIconSize();
    if (const auto chosen = iconImageFor(image, size)) {
        if (const OsHandle icon = fe.createIcon(chosen->data, chosen->size, size, size))
            return icon;
    }
    if (const auto chosen = chooseIconImage(image, 32)) {
        if (const OsHandle icon =
                fe.createIcon(chosen->data, chosen->size, chosen->width, chosen->height))
            return icon;
    }
    return 0;
}

} // namespace

void setTrayIcon(Model& m, WindowKind kind, std::optional<IconImages> image,
                 std::string_view tip) {
    Frontend& fe = m.frontend();
    const WindowState& w = m.window(kind);
    const OsHandle icon = image ? makeIcon(fe, *image) : 0;
    // Cut at a character boundary so the tip never ends in half a character.
    const Text cut(gbk::cutAt(tip, kTipBytes));
    if (icon != 0) {
        if (!w.trayShown) {
            fe.notifyIcon(TrayOp::Add, kind, icon, cut.c_str());
        } else {
            fe.notifyIcon(TrayOp::Modify, kind, icon, cut.c_str());
            fe.destroyIcon(w.trayIcon);
        }
        m.recordTrayIcon(kind, icon); // a failing shell call is ignored
    } else if (w.trayShown) {
        fe.notifyIcon(TrayOp::Delete, kind, w.trayIcon, "");
        fe.destroyIcon(w.trayIcon);
        m.recordTrayIcon(kind, 0);
    }
}

} // namespace kestrune::ui
