// Draws the program's two alarm-clock icons and writes them as .ico files:
//   icongen <out-dir>   ->   <out-dir>/kestrune.ico (orange), <out-dir>/tray.ico (pink)
//
// The clock is described as shapes (signed distance functions), filled with supersampled
// coverage at 128, 64 and 48 pixels. At 32 and 16 pixels smoothing would blur the hands and
// the rim into mush, so those two sizes are drawn on the pixel grid by hand.
//
// The output must be byte-for-byte reproducible on any host: only +, -, *, / and sqrt are used
// on doubles (all correctly rounded in IEEE arithmetic), no trigonometry and no library maths
// whose last bit may vary between C libraries.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Palette {
    Rgb outline;  // silhouette edge and feet
    Rgb body;     // case and bells
    Rgb light;    // highlights on the case and bells
    Rgb shade;    // lower side of the case
    Rgb face;     // dial
    Rgb faceEdge; // the dial's inner shadow under the rim
    Rgb ink;      // hands and marks
    Rgb mark;     // the faint hour marks of the smallest size
};

constexpr Palette kOrange{{122, 49, 0},    {255, 138, 31},  {255, 190, 112}, {232, 104, 8},
                          {255, 251, 242}, {241, 222, 198}, {59, 36, 24},    {178, 150, 130}};
constexpr Palette kPink{{125, 22, 72},   {255, 105, 170}, {255, 178, 214}, {226, 70, 140},
                        {255, 248, 251}, {240, 213, 226}, {59, 32, 44},    {176, 140, 156}};

// A pixel while drawing: premultiplied colour and coverage. It is written out straight, as
// icons store it.
struct Pixel {
    double r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
  public:
    explicit Canvas(int size) : size_(size), px_(static_cast<std::size_t>(size * size)) {}

    int size() const { return size_; }
    Pixel& at(int x, int y) { return px_[static_cast<std::size_t>(y * size_ + x)]; }
    const Pixel& at(int x, int y) const { return px_[static_cast<std::size_t>(y * size_ + x)]; }

    // Paints `c` with the given coverage (0..1) over what is there.
    void blend(int x, int y, Rgb c, double cover) {
        if (cover <= 0) return;
        Pixel& p = at(x, y);
        const double keep = 1 - cover;
        p.r = c.r / 255.0 * cover + p.r * keep;
        p.g = c.g / 255.0 * cover + p.g * keep;
        p.b = c.b / 255.0 * cover + p.b * keep;
        p.a = cover + p.a * keep;
    }

  private:
    int size_;
    std::vector<Pixel> px_;
};

// ---- Shapes, in the units of a 128-pixel drawing; negative inside. ----

struct Pt {
    double x, y;
};

double length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double disc(Pt p, Pt c, double r) {
    return length(p.x - c.x, p.y - c.y) - r;
}

double capsule(Pt p, Pt a, Pt b, double r) {
    const double bx = b.x - a.x, by = b.y - a.y;
    const double px = p.x - a.x, py = p.y - a.y;
    double t = (px * bx + py * by) / (bx * bx + by * by);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return length(px - bx * t, py - by * t) - r;
}

// Inside where the point lies on the far side of the line through `o` along `n` (unit).
double beyond(Pt p, Pt o, Pt n) {
    return -((p.x - o.x) * n.x + (p.y - o.y) * n.y);
}

double unite(double a, double b) {
    return a < b ? a : b;
}
double intersect(double a, double b) {
    return a > b ? a : b;
}

using Shape = std::function<double(Pt)>;

// Fills a shape with supersampled coverage: 16 x 16 samples a pixel.
void fill(Canvas& cv, Rgb colour, const Shape& shape) {
    constexpr int kSub = 16;
    const double scale = 128.0 / cv.size();
    for (int y = 0; y < cv.size(); ++y) {
        for (int x = 0; x < cv.size(); ++x) {
            // Every distance here is exact or an underestimate, and a pixel's corners lie within
            // 0.71 pixel of its centre: beyond one pixel the whole pixel is in or out.
            const Pt centre{(x + 0.5) * scale, (y + 0.5) * scale};
            const double d = shape(centre);
            if (d > scale) continue;
            int inside = 0;
            if (d < -scale) {
                inside = kSub * kSub;
            } else {
                for (int sy = 0; sy < kSub; ++sy) {
                    for (int sx = 0; sx < kSub; ++sx) {
                        const Pt s{(x + (sx + 0.5) / kSub) * scale,
                                   (y + (sy + 0.5) / kSub) * scale};
                        inside += shape(s) < 0;
                    }
                }
            }
            cv.blend(x, y, colour, inside / double(kSub * kSub));
        }
    }
}

// Unit directions, written out so no trigonometry is needed.
constexpr double kS45 = 0.70710678118654752;
constexpr double kS30 = 0.5, kC30 = 0.86602540378443865;
constexpr double kS35 = 0.57357643635104609, kC35 = 0.81915204428899179;

// The clock for the large sizes. `px` is one pixel of the target size in drawing units, so
// that the outline stays a pixel and a half wide however small the icon.
void drawLarge(Canvas& cv, const Palette& pal) {
    const double px = 128.0 / cv.size();
    const double edge = std::max(3.5, 1.5 * px); // outline width

    const Pt c{64, 71};         // centre of the dial
    const double rCase = 43;    // outer radius of the case
    const double rFace = 34;    // the dial
    const double bellDist = 49; // from the centre to the flat side of a bell
    const double rBell = 19;

    const Pt up{0, -1};
    const Pt dirL{-kS45, -kS45}, dirR{kS45, -kS45};
    auto along = [&](Pt d, double r) { return Pt{c.x + d.x * r, c.y + d.y * r}; };

    auto bell = [&](Pt d) {
        const Pt base = along(d, bellDist);
        return [=](Pt p) { return intersect(disc(p, base, rBell), beyond(p, base, d)); };
    };
    const auto bellL = bell(dirL), bellR = bell(dirR);
    auto stemL = [&](Pt p) {
        return capsule(p, along(dirL, rCase - 4), along(dirL, bellDist), 3.5);
    };
    auto stemR = [&](Pt p) {
        return capsule(p, along(dirR, rCase - 4), along(dirR, bellDist), 3.5);
    };
    const Pt knobL = along(dirL, bellDist + rBell + 3), knobR = along(dirR, bellDist + rBell + 3);
    const Pt footDirL{-kS35, kC35}, footDirR{kS35, kC35};
    auto feet = [&](Pt p) {
        return unite(capsule(p, along(footDirL, rCase - 6), along(footDirL, rCase + 11), 5.5),
                     capsule(p, along(footDirR, rCase - 6), along(footDirR, rCase + 11), 5.5));
    };
    const Pt hammerTop = along(up, rCase + 12);
    auto hammer = [&](Pt p) {
        return unite(capsule(p, along(up, rCase - 2), hammerTop, 2.5), disc(p, hammerTop, 5));
    };
    auto bodyShape = [&](Pt p) { return disc(p, c, rCase); };

    // Silhouette in the outline colour, then the fills inside it.
    auto silhouette = [&](Pt p) {
        double d = unite(bodyShape(p), unite(bellL(p), bellR(p)));
        d = unite(d, unite(stemL(p), stemR(p)));
        d = unite(d, unite(disc(p, knobL, 4.5), disc(p, knobR, 4.5)));
        return unite(d, hammer(p));
    };
    fill(cv, pal.outline, [&](Pt p) { return silhouette(p) - edge; });
    fill(cv, pal.outline, feet);

    // Bells: body colour, a darker lip along the flat side, a highlight near the crown.
    for (const Pt d : {dirL, dirR}) {
        const auto b = bell(d);
        const Pt base = along(d, bellDist);
        fill(cv, pal.body, b);
        fill(cv, pal.shade, [=](Pt p) {
            return intersect(b(p), -beyond(p, {base.x + d.x * 4, base.y + d.y * 4}, d));
        });
        const Pt spot{base.x + d.x * 10 - 4, base.y + d.y * 10 - 4};
        fill(cv, pal.light, [=](Pt p) {
            return intersect(intersect(b(p), disc(p, spot, 6.5)), -disc(p, base, 8));
        });
    }
    fill(cv, pal.shade, stemL);
    fill(cv, pal.shade, stemR);
    fill(cv, pal.body, [&](Pt p) { return disc(p, knobL, 4.5); });
    fill(cv, pal.body, [&](Pt p) { return disc(p, knobR, 4.5); });
    fill(cv, pal.shade, hammer);

    // Case: shaded lower side, lit upper side, then the dial.
    fill(cv, pal.shade, bodyShape);
    fill(cv, pal.body, [&](Pt p) { return disc(p, {c.x - 3, c.y - 4}, rCase - 3); });
    fill(cv, pal.light, [&](Pt p) {
        return intersect(disc(p, {c.x, c.y}, rCase - 3), -disc(p, {c.x + 5, c.y + 5}, rCase - 2));
    });
    fill(cv, pal.outline, [&](Pt p) { return disc(p, c, rFace + edge * 0.6); });
    fill(cv, pal.faceEdge, [&](Pt p) { return disc(p, c, rFace); });
    fill(cv, pal.face, [&](Pt p) { return disc(p, {c.x + 1.5, c.y + 2}, rFace - 2); });

    // Marks: bars at 12, 3, 6 and 9, dots between.
    const double bar = std::max(2.0, 1.0 * px);
    const std::array<Pt, 4> quarters{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    for (const Pt d : quarters) {
        fill(cv, pal.ink,
             [&](Pt p) { return capsule(p, along(d, rFace - 9), along(d, rFace - 4), bar); });
    }
    if (cv.size() >= 64) {
        const std::array<Pt, 8> others{{{kS30, -kC30},
                                        {kC30, -kS30},
                                        {kC30, kS30},
                                        {kS30, kC30},
                                        {-kS30, kC30},
                                        {-kC30, kS30},
                                        {-kC30, -kS30},
                                        {-kS30, -kC30}}};
        for (const Pt d : others) {
            fill(cv, pal.ink, [&](Pt p) { return disc(p, along(d, rFace - 6), 1.8); });
        }
    }

    // Hands at ten past ten, and the hub.
    const double hourW = std::max(3.0, 1.0 * px), minuteW = std::max(2.2, 0.75 * px);
    fill(cv, pal.ink, [&](Pt p) { return capsule(p, c, along({-kC30, -kS30}, 17), hourW); });
    fill(cv, pal.ink, [&](Pt p) { return capsule(p, c, along({kC30, -kS30}, 25), minuteW); });
    fill(cv, pal.ink, [&](Pt p) { return disc(p, c, 5); });
    fill(cv, pal.body, [&](Pt p) { return disc(p, c, 2.5); });
}

// A picture drawn pixel by pixel: one character a pixel, looked up in `key`.
struct Key {
    char ch;
    Rgb Palette::*colour;
    double alpha;
};

void paint(Canvas& cv, const Palette& pal, const std::vector<std::string_view>& rows,
           const std::vector<Key>& key) {
    for (int y = 0; y < cv.size(); ++y) {
        for (int x = 0; x < cv.size(); ++x) {
            const char ch = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            for (const Key& k : key) {
                if (k.ch == ch) cv.blend(x, y, pal.*k.colour, k.alpha);
            }
        }
    }
}

const std::vector<Key> kKey{
    {'#', &Palette::outline, 1.0}, {'+', &Palette::outline, 0.55}, {'o', &Palette::body, 1.0},
    {'l', &Palette::light, 1.0},   {'s', &Palette::shade, 1.0},    {'w', &Palette::face, 1.0},
    {'k', &Palette::ink, 1.0},     {'g', &Palette::mark, 1.0},
};

// 32 pixels, drawn pixel by pixel: the case is a ring around the pixel corner (16, 17) so the
// 2-pixel hands sit on its centre; a few half-covered pixels ('+') soften the curves.
void draw32(Canvas& cv, const Palette& pal) {
    static const std::vector<std::string_view> rows{
        "..............####..............", // 0
        "....####.....#lloo#.....####....", // 1
        "...##lll##....####....##lll##...", // 2
        "..#lllllll#....##....#lllllll#..", // 3
        ".#llloool##..++##++..##looolll#.", // 4
        "##lloooo##++########++##ooooll##", // 5
        "#lloooo##+##oooooooo##+##oooooo#", // 6
        "#ooooo####oooooooooooo####ooooo#", // 7
        "#oooo####oooo######oooo####oooo#", // 8
        ".#oo####ooo##wwkkww##ooo####oo#.", // 9
        ".#o##+#ooo#wwwwwwwwww#ooo#+##o#.", // 10
        "..##+#ooo#wwwwwkkwwwww#ooo#+##..", // 11
        "....+#oo#wwwwwwkkwwwwww#os#+....", // 12
        "....#ooo#wwwwwwkkwwwwww#sss#....", // 13
        "....#oo#wwwwwwwkkwwwwwww#ss#....", // 14
        "....#oo#wwwwwwwkkwwwwwww#ss#....", // 15
        "....#oo#kwwkkkkkkwwwwwwk#ss#....", // 16
        "....#oo#kwwkkkkkkwwwwwwk#ss#....", // 17
        "....#oo#wwwwwwwwwwwwwwww#ss#....", // 18
        "....#oo#wwwwwwwwwwwwwwww#ss#....", // 19
        "....#ooo#wwwwwwwwwwwwww#sss#....", // 20
        "....+#oo#wwwwwwwwwwwwww#ss#+....", // 21
        "....+#ooo#wwwwwwwwwwww#sss#+....", // 22
        ".....+#ooo#wwwwwwwwww#sss#+.....", // 23
        "......##ooo##wwkkww##sss##......", // 24
        "......+##ooos######ssss##+......", // 25
        ".......+##osssssssssss##+.......", // 26
        ".......##+##ssssssss##+##.......", // 27
        "......##..++########++..##......", // 28
        ".....##..................##.....", // 29
        "................................", // 30
        "................................", // 31
    };
    paint(cv, pal, rows, kKey);
}

// 16 pixels, drawn pixel by pixel around the centre pixel (7, 8): a 13-pixel case with a
// one-pixel rim, one-pixel hands at three o'clock, bells and a hammer that read as a clock
// even on a busy taskbar.
void draw16(Canvas& cv, const Palette& pal) {
    static const std::vector<std::string_view> rows{
        ".###..###..###..", // 0
        "#llo#..#..#oll#.", // 1
        "#lo#.#####.#ol#.", // 2
        "#o###ooooo###o#.", // 3
        ".###owwwwwo###..", // 4
        "..#owwwkwwwo#...", // 5
        ".#owwwwkwwwwo#..", // 6
        ".#owwwwkwwwwo#..", // 7
        ".#ogwwwkkkwgo#..", // 8
        ".#owwwwwwwwwo#..", // 9
        ".#owwwwwwwwwo#..", // 10
        "..#owwwwwwwo#...", // 11
        "..##owwgwwo##...", // 12
        "...##ooooo##....", // 13
        "...#.#####.#....", // 14
        "..#.........#...", // 15
    };
    paint(cv, pal, rows, kKey);
}

// ---- The .ico container ----

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::uint8_t channel(double premultiplied, double alpha) {
    const double v = premultiplied / alpha * 255 + 0.5;
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One image: BITMAPINFOHEADER (height doubled for the AND mask), 32-bit BGRA rows bottom-up,
// then the AND mask, 1 where the pixel is fully transparent, rows padded to 32 bits.
std::vector<std::uint8_t> encodeImage(const Canvas& cv) {
    const auto w = static_cast<std::uint32_t>(cv.size());
    const std::uint32_t maskStride = (w + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, w);
    put32(out, 2 * w);
    put16(out, 1);  // planes
    put16(out, 32); // bits per pixel
    put32(out, 0);  // BI_RGB
    put32(out, w * w * 4 + maskStride * w);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    std::vector<std::uint8_t> mask(maskStride * w, 0);
    for (int y = cv.size() - 1; y >= 0; --y) {
        const auto row = static_cast<std::uint32_t>(cv.size() - 1 - y);
        for (int x = 0; x < cv.size(); ++x) {
            const Pixel& p = cv.at(x, y);
            const auto a = static_cast<std::uint8_t>(p.a * 255 + 0.5);
            if (a == 0) {
                out.insert(out.end(), {0, 0, 0, 0});
                mask[row * maskStride + static_cast<std::uint32_t>(x) / 8] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
            } else {
                out.insert(out.end(), {channel(p.b, p.a), channel(p.g, p.a), channel(p.r, p.a), a});
            }
        }
    }
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

std::vector<std::uint8_t> makeIcon(const Palette& pal) {
    constexpr std::array<int, 5> kSizes{128, 64, 48, 32, 16};
    std::vector<std::vector<std::uint8_t>> images;
    for (const int size : kSizes) {
        Canvas cv(size);
        if (size == 32) {
            draw32(cv, pal);
        } else if (size == 16) {
            draw16(cv, pal);
        } else {
            drawLarge(cv, pal);
        }
        images.push_back(encodeImage(cv));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, kSizes.size());
    auto offset = static_cast<std::uint32_t>(6 + 16 * kSizes.size());
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(kSizes[i])); // width
        out.push_back(static_cast<std::uint8_t>(kSizes[i])); // height
        out.push_back(0);                                    // colour count: none, 32 bits
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& img : images)
        out.insert(out.end(), img.begin(), img.end());
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    f.close();
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: icongen <out-dir>\n";
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = writeFile(dir + "/kestrune.ico", makeIcon(kOrange));
    ok = writeFile(dir + "/tray.ico", makeIcon(kPink)) && ok;
    if (!ok) {
        std::cerr << "icongen: cannot write the icons into " << dir << "\n";
        return 1;
    }
    return 0;
}
