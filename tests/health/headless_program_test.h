#pragma once
// A test that runs the whole program, frame and all, on the headless presenter: every window
// registered, the user answering every box, and the program stopped after the test.
#include <gtest/gtest.h>

#include <memory>

#include "globals/globals.h"
#include "health/program_windows.h"
#include "platform/headless/scripted_user.h"
#include "shell/main_frame.h"
#include "shell/procedure_services.h"
#include "shell/run_application.h"
#include "support/headless_program.h"

namespace health_test {

class HeadlessProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramWindows();
        wnd::SetPresenter(presenter_);
        shell::SetFrameProcedure(&shell::Main);
        shell::ShowMessagesInWindows();  // the user answers every box
    }
    void TearDown() override {
        program_.Stop();
        globals::AppErrors().SetPresenter(nullptr);
        shell::SetFrameProcedure(nullptr);
        wnd::SetPresenter(nullptr);
    }

    std::shared_ptr<hl::HeadlessPresenter> presenter_ = std::make_shared<hl::HeadlessPresenter>();
    hl::ScriptedUser user_{presenter_};
    testing_support::HeadlessProgram program_{user_};
};

}  // namespace health_test
