// The time of one "保存设置" under Wine, made the way the program saves (the keys gathered and
// close.ini replaced once) and, for comparison, a replace per key as saves were made before.
// Both write the same fourteen keys to the same file through the real Win32 platform, in pairs
// whose order alternates; every save changes every key, so each way does all its replaces.
//
//   save_time.exe PAIRS    one line per run: "save program=kestrune|perkey us=MICROSECONDS"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "settings/settings_file.h"
#include "text/text.h"

namespace {

using kestrune::SettingWrite;
using kestrune::Text;

constexpr const char* kDays = "\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed";   // 关机列表
constexpr const char* kTime = "\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4";   // 关机时间
constexpr const char* kLead = "\xcc\xe1\xd0\xd1\xca\xb1\xbc\xe4";   // 提醒时间
constexpr const char* kAction = "\xb9\xd8\xbb\xfa\xb2\xd9\xd7\xf7"; // 关机操作
constexpr const char* kDayKeys[] = {"\xd0\xc7\xc6\xda\xd2\xbb", "\xd0\xc7\xc6\xda\xb6\xfe",
                                    "\xd0\xc7\xc6\xda\xc8\xfd", "\xd0\xc7\xc6\xda\xcb\xc4",
                                    "\xd0\xc7\xc6\xda\xce\xe5", "\xd0\xc7\xc6\xda\xc1\xf9",
                                    "\xd0\xc7\xc6\xda\xc8\xd5"}; // 星期一 ... 星期日

// A save's keys in the order the program writes them; round r makes every value differ from
// round r - 1.
std::vector<SettingWrite> saveOf(int r) {
    std::vector<SettingWrite> w;
    for (const char* day : kDayKeys)
        w.push_back({kDays, day, r % 2 ? "Y" : "N"});
    w.push_back({kAction, "\xb9\xd8\xbb\xfa\xb7\xbd\xca\xbd", r % 2 ? "2" : "1"}); // 关机方式
    w.push_back({kTime, "\xd0\xa1\xca\xb1", std::to_string(r % 2 ? 21 : 7)});      // 小时
    w.push_back({kTime, "\xb7\xd6\xd6\xd3", std::to_string(r % 2 ? 30 : 15)});     // 分钟
    w.push_back({kTime, "\xc3\xeb", std::to_string(r % 2 ? 5 : 45)});              // 秒
    w.push_back({kLead, "\xc3\xeb", std::to_string(r % 2 ? 30 : 10)});             // 秒
    return w;
}

double nowUs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

bool save(kestrune::Platform& platform, const Text& path, int round, bool oneStep) {
    const std::vector<SettingWrite> writes = saveOf(round);
    if (oneStep) return kestrune::writeSettings(platform, path, writes);
    bool ok = true;
    for (const SettingWrite& w : writes)
        ok &= kestrune::writeSetting(platform, path, w.section, w.key, w.value);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int pairs = argc > 1 ? _wtoi(argv[1]) : 20;
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // A folder named in Chinese, as a user's may be.
    const std::wstring dir =
        std::wstring(tmp) + L"\u4fdd\u5b58\u6d4b\u8bd5" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    const Text path = kestrune::win32::narrow(dir + L"\\close.ini");
    kestrune::win32::Win32Platform platform;
    int round = 0;
    for (int i = 0; i < 4; ++i) // warm-up: the file, the folder and the code paths
        save(platform, path, round++, i % 2 == 0);
    int failed = 0;
    for (int i = 0; i < pairs; ++i) {
        double us[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool oneStep = (k == 0) == (i % 2 == 0); // the order alternates
            const double start = nowUs();
            failed += !save(platform, path, round++, oneStep);
            us[oneStep ? 0 : 1] = nowUs() - start;
        }
        std::printf("save program=kestrune us=%.0f\nsave program=perkey us=%.0f\n", us[0], us[1]);
    }
    DeleteFileW((dir + L"\\close.ini").c_str());
    RemoveDirectoryW(dir.c_str());
    if (failed) std::fprintf(stderr, "%d saves failed\n", failed);
    return failed ? 1 : 0;
}
