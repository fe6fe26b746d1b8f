// A running program on the real Win32 front end and platform, for tests that drive it
// through native messages as a user's input would arrive.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "platform/win32/frontend_win32.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::test {

class Win32Program : public ::testing::Test {
  protected:
    void SetUp() override {
        frontend = std::make_unique<win32::Win32Frontend>(GetModuleHandleW(nullptr));
        ASSERT_TRUE(frontend->init(displayScale()));
        program = std::make_unique<Program>(platform, *frontend);
        frontend->attach(*program);
        ASSERT_TRUE(program->start());
        pump();
    }
    void TearDown() override {
        program.reset();
        frontend.reset();
        pump();
    }

    // Delivers what is queued, through the same pre-translation as the program's loop.
    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (frontend && frontend->preTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // The display's DPI by default; a test may ask for another.
    virtual win32::Scale displayScale() { return win32::Scale::ofSystem(); }

    ui::Model& model() { return program->model(); }
    HWND hwnd(ui::WindowKind kind) { return frontend->windowHandle(kind); }
    HWND hwnd(ui::CtlRef ctl) { return frontend->controlHandle(ctl); }

    win32::Win32Platform platform;
    std::unique_ptr<win32::Win32Frontend> frontend;
    std::unique_ptr<Program> program;
};

} // namespace kestrune::test
