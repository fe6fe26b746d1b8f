#include "ui/text_fit.h"

#include <string_view>

namespace kestrune::ui {
namespace {

// `pattern` with every '#' replaced by `digit`.
Text withDigit(std::string_view pattern, char digit) {
    Text out(pattern);
    for (char& c : out)
        if (c == '#') c = digit;
    return out;
}

// The patterns of the texts the program writes into a control, '#' standing for a digit.
std::vector<std::string_view> writtenPatterns(WindowKind kind, int index) {
    if (kind == WindowKind::Main) {
        switch (static_cast<MainCtl>(index)) {
        case MainCtl::标签2: // the clock line; months, days and times without leading zeros
            return {"####\xc4\xea" /* 年 */ "##\xd4\xc2" /* 月 */ "##\xc8\xd5" /* 日 */
                    "##\xca\xb1" /* 时 */ "##\xb7\xd6" /* 分 */ "##\xc3\xeb" /* 秒 */
                    "\xd0\xc7\xc6\xda\xc8\xfd" /* 星期三 */};
        case MainCtl::标签7:
            return {"\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4\xce\xaa##:##:##", // 关机时间为##:##:##
                    "\xce\xde\xb9\xd8\xbb\xfa\xca\xc2\xbc\xfe" /* 无关机事件 */,
                    // The quiet waits at their widest: the whole form at its seven digits, the
                    // short one and the processor's with every number at its longest.
                    "\xcd\xf8\xcb\xd9###KB/\xc3\xeb\xb5\xcd\xd3\xda###\xc2\xfa#\xb7\xd6" /* 网速###KB/秒低于###满#分 */,
                    "\xcd\xf8\xcb\xd9######KB/\xc3\xeb<#######" /* 网速######KB/秒<####### */,
                    "CPU###%\xb5\xcd\xd3\xda##%\xc2\xfa####\xb7\xd6" /* CPU###%低于##%满####分 */};
        case MainCtl::应用:
            return {"\xbf\xaa\xc6\xf4\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa" /* 开启自动关机 */,
                    "\xb9\xd8\xb1\xd5\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa" /* 关闭自动关机 */};
        default:
            break;
        }
    } else if (kind == WindowKind::Warning) {
        switch (static_cast<WarningCtl>(index)) {
        case WarningCtl::标签1:
            return {"\xca\xa3\xd3\xe0\xca\xb1\xbc\xe4\xa3\xba" /* 剩余时间： */ "##\xc3\xeb" /* 秒 */};
        case WarningCtl::标签2:
            return {"\xb1\xbe\xbb\xfaP2P\xcf\xc2\xd4\xd8\xbe\xe0\xc0\xeb\xb9\xd8\xb1\xd5\xbb\xb9"
                    "\xd3\xd0\xa3\xba" /* 本机P2P下载距离关闭还有： */ "-##\xc3\xeb" /* 秒 */};
        default:
            break;
        }
    }
    return {};
}

} // namespace

std::vector<Text> textsToFit(WindowKind kind, int index) {
    const ControlDef& d = windowDef(kind).controls[static_cast<std::size_t>(index)];
    std::vector<Text> texts;
    if (!d.caption.empty()) texts.emplace_back(d.caption);
    std::vector<std::string_view> patterns = writtenPatterns(kind, index);
    // A box with a spin button holds any of its numbers.
    const std::string_view twoDigits = "##";
    if (d.spin) patterns.push_back(d.spinUpper >= 10 ? twoDigits : twoDigits.substr(1));
    for (std::string_view pattern : patterns)
        for (char digit = '0'; digit <= '9'; ++digit) {
            Text t = withDigit(pattern, digit);
            if (texts.empty() || texts.back() != t) texts.push_back(std::move(t));
        }
    return texts;
}

int fittedHeight(int nominal, int floor, const std::function<bool(int)>& fits) {
    for (int h = nominal; h > floor; --h)
        if (fits(h)) return h;
    return floor < nominal ? floor : nominal;
}

} // namespace kestrune::ui
