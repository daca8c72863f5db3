/*
 * Drives an application through a headless widget backend and checks what the user would see:
 * error boxes, focus, list selection, form creation, the end of the event loop, and the path
 * chosen for the debug log. The fixture's tests start from a form that is already created and
 * shown; they press keys, click or post events on the backend, then read the result from the form
 * and from the backend's widgets. Errors start in a handler put on the Go button, and the test
 * either announces the box beforehand or supplies the function that answers it. Cases that end the
 * process run as death tests.
 */
#include "toolkit/application.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

#include "testkit/test_form.h"
#include "toolkit/debug_log.h"
#include "toolkit/exception.h"

namespace toolkit::testing {
namespace {

using Key = HeadlessBackend::Key;

// Only the last character decides. "Two.." already ends in a full stop and stays as it is, while
// "breaks\n" ends in a line break and gets its stop after the break. An empty message stays empty
// instead of becoming a lone ".". The rows with percent signs and braces must come out letter for
// letter, so a message may never serve as a format string.
TEST(ErrorBoxText, AddsAFullStopOnlyWhereOneIsMissing) {
  const std::string tail =
      "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.";
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"Unable to open file \"1.jpg\"", "Unable to open file \"1.jpg\"."},
      {"JPEG error", "JPEG error."},
      {"Ends with one.", "Ends with one."},
      {"", ""},
      {"Two..", "Two.."},
      {"%s%d%n", "%s%d%n."},
      {"Ошибка", "Ошибка."},
      {"line\r\nbreaks\n", "line\r\nbreaks\n."},
      {std::string(100000, 'x'), std::string(100000, 'x') + "."},
      {"%1$s %*d {0} \\n", "%1$s %*d {0} \\n."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown + tail) << c.message;
}

class ApplicationTest : public ::testing::Test {
 protected:
  // CreateForm fills in form_, and no test deletes it. The Run here must come before any Post: it
  // would deliver events that were already queued.
  void SetUp() override {
    fixture_.app->CreateForm(form_);
    fixture_.app->Run();  // Nothing queued: shows the form and returns.
  }
  // The handler holds its own copy of the message, so it can throw long after this call has
  // returned, and it throws again on each click until on_go is replaced.
  void ThrowOnGo(const std::string& message) {
    form_->on_go = [message] { throw FileOpenError(message); };
  }

  // Declared before widgets_, whose initialiser reads from it; members are initialised in the
  // order of declaration.
  HeadlessApp fixture_;
  HeadlessBackend& widgets_ = *fixture_.widgets;
  TTestForm* form_ = nullptr;
};

TEST_F(ApplicationTest, TheFirstFormIsTheMainFormAndShowsWithFocusOnTheFirstTabStop) {
  EXPECT_EQ(fixture_.app->MainForm(), form_);
  EXPECT_TRUE(form_->HandleAllocated());
  ASSERT_NE(widgets_.Find(form_->BasePeer()), nullptr);
  EXPECT_EQ(widgets_.Find(form_->BasePeer())->text, "Test");
  EXPECT_EQ(widgets_.Find(form_->List->BasePeer())->items.size(), 3u);
  // Tab order Other (0), List (1), Go (2); labels and images take no focus.
  EXPECT_EQ(widgets_.Focused(), form_->Other->BasePeer());
  widgets_.PressKey(Key::kTab);
  EXPECT_EQ(widgets_.Focused(), form_->List->BasePeer());
  widgets_.PressKey(Key::kTab);
  EXPECT_EQ(widgets_.Focused(), form_->Go->BasePeer());
  // Go is the last tab stop, so Tab wraps round to Other, and Shift+Tab from Other wraps back to
  // Go.
  widgets_.PressKey(Key::kTab);
  EXPECT_EQ(widgets_.Focused(), form_->Other->BasePeer());
  widgets_.PressKey(Key::kShiftTab);
  EXPECT_EQ(widgets_.Focused(), form_->Go->BasePeer());
  widgets_.PressKey(Key::kSpace);
  EXPECT_EQ(form_->go_clicks, 1);
  // Escape presses nothing: no button is the cancel button.
  widgets_.PressKey(Key::kEscape);
  EXPECT_EQ(form_->go_clicks, 1);
}

// The core knows where the focus is: the user's clicks move it there, and Tab goes on from it.
TEST_F(ApplicationTest, ClicksMoveTheFocusTheCoreTabsOnFrom) {
  // The steps build on each other: each one starts with the focus the step before it left, so
  // their order matters. "Tab from the list" reaches Go only because "select a line" has just put
  // the focus on the list.
  struct Step {
    const char* what;
    std::function<void()> act;
    TControl* focused;
  };
  const Step steps[] = {
      {"shown", [] {}, form_->Other},
      {"click Go", [this] { widgets_.Click(form_->Go->BasePeer()); }, form_->Go},
      {"Tab from Go", [this] { widgets_.PressKey(Key::kTab); }, form_->Other},
      {"select a line", [this] { widgets_.SelectLine(form_->List->BasePeer(), 1); }, form_->List},
      {"Tab from the list", [this] { widgets_.PressKey(Key::kTab); }, form_->Go},
      // A label takes no focus: clicking it leaves the focus where it is.
      {"click the label", [this] { widgets_.Click(form_->Title->BasePeer()); }, form_->Go},
      {"Shift+Tab from Go", [this] { widgets_.PressKey(Key::kShiftTab); }, form_->List},
  };
  for (const Step& step : steps) {
    step.act();
    // The form's own record of the focus and the backend's must agree after each step; checking
    // one alone would miss the two drifting apart.
    EXPECT_EQ(form_->ActiveControl(), step.focused) << step.what;
    EXPECT_EQ(widgets_.Focused(), step.focused->BasePeer()) << step.what;
  }
}

TEST_F(ApplicationTest, ArrowKeysAndClicksSelectLinesThroughTheCore) {
  // The focus starts on Other, so one Tab brings it to the list.
  widgets_.PressKey(Key::kTab);
  ASSERT_EQ(widgets_.Focused(), form_->List->BasePeer());
  widgets_.PressKey(Key::kDown);
  EXPECT_EQ(form_->List->ItemIndex(), 0);
  widgets_.PressKey(Key::kDown);
  widgets_.PressKey(Key::kDown);
  widgets_.PressKey(Key::kDown);
  EXPECT_EQ(form_->List->ItemIndex(), 2);
  widgets_.PressKey(Key::kUp);
  EXPECT_EQ(form_->List->ItemIndex(), 1);
  // Enter and Space belong to the list while it has the focus: they press no button.
  widgets_.PressKey(Key::kEnter);
  widgets_.PressKey(Key::kSpace);
  EXPECT_EQ(form_->List->ItemIndex(), 1);
  EXPECT_EQ(form_->go_clicks, 0);
  widgets_.PressKey(Key::kEnd);
  EXPECT_EQ(form_->List->ItemIndex(), 2);
  widgets_.PressKey(Key::kHome);
  EXPECT_EQ(form_->List->ItemIndex(), 0);
  widgets_.SelectLine(form_->List->BasePeer(), 0);
  EXPECT_EQ(form_->List->ItemIndex(), 0);
  // The control's index and the widget's are separate values, so the backend's is compared as
  // well.
  EXPECT_EQ(widgets_.Find(form_->List->BasePeer())->item_index, 0);
}

TEST_F(ApplicationTest, AnErrorFromAHandlerIsShownAndOkGoesOn) {
  ThrowOnGo("Unable to open file \"2.jpg\"");
  // Go holds the mouse capture when its handler fails. The box records whether the capture had
  // been given up by the time it opened, which is checked below.
  widgets_.SetCapture(form_->Go->BasePeer());
  // One announcement is used up per box: the first is for the click that follows, the second for
  // the repeated click at the end.
  widgets_.ExpectErrorBox();
  widgets_.ExpectErrorBox();
  widgets_.Click(form_->Go->BasePeer());

  ASSERT_EQ(widgets_.ErrorBoxes().size(), 1u);
  const auto& box = widgets_.ErrorBoxes()[0];
  EXPECT_EQ(box.title, "horoscope");
  EXPECT_EQ(box.text, ErrorBoxText("Unable to open file \"2.jpg\""));
  EXPECT_TRUE(box.capture_released);
  // Shown over the main form.
  EXPECT_EQ(box.owner, form_->Peer());

  // The window stays usable and the handler runs again.
  widgets_.Click(form_->Go->BasePeer());
  // The count includes clicks whose handler threw, so 2 shows that the second click reached the
  // form too.
  EXPECT_EQ(form_->go_clicks, 2);
  EXPECT_EQ(widgets_.ErrorBoxes().size(), 2u);
}

// The test programs' main fails a test in which an error box came up that it did not ask for.
TEST_F(ApplicationTest, AnErrorBoxTheTestDidNotAskForFailsIt) {
  ThrowOnGo("Unable to open file \"2.jpg\"");
  const std::string failure =
      "an error box the test did not ask for came up, titled \"horoscope\": Unable to open file "
      "\"2.jpg\".";
  // The macro catches the failure the click reports and passes only if there is exactly one,
  // non-fatal, containing this text. The expected text ends in a full stop although the thrown
  // message does not, because it is the box's text that is reported.
  EXPECT_NONFATAL_FAILURE(widgets_.Click(form_->Go->BasePeer()), failure);
  // One box asked for, the second unexpected.
  widgets_.ExpectErrorBox();
  widgets_.Click(form_->Go->BasePeer());
  EXPECT_NONFATAL_FAILURE(widgets_.Click(form_->Go->BasePeer()), failure);
  // Each was answered OK and the window went on.
  EXPECT_EQ(widgets_.ErrorBoxes().size(), 3u);
  EXPECT_EQ(form_->go_clicks, 3);
}

// The keys are queued before the box opens and act on its buttons. OK has the focus first, so
// Enter or Space alone gives OK; Tab moves to Cancel, and Shift+Tab followed by Tab comes back to
// OK. Escape answers Cancel wherever the focus is.
TEST(HeadlessErrorBox, AnswersWithTheButtonTheKeysPress) {
  struct Case {
    std::vector<Key> keys;
    ErrorBoxAnswer answer;
  };
  const Case cases[] = {
      {{Key::kEnter}, ErrorBoxAnswer::kOk},
      {{Key::kSpace}, ErrorBoxAnswer::kOk},
      {{Key::kEscape}, ErrorBoxAnswer::kCancel},
      {{Key::kTab, Key::kEnter}, ErrorBoxAnswer::kCancel},
      {{Key::kShiftTab, Key::kTab, Key::kSpace}, ErrorBoxAnswer::kOk},
      {{Key::kDown, Key::kTab, Key::kEscape}, ErrorBoxAnswer::kCancel},
  };
  for (const Case& c : cases) {
    // A new application for each case keeps one case's keys out of the next one's box.
    HeadlessApp fixture;
    for (Key key : c.keys) fixture.widgets->PressKeyInNextErrorBox(key);
    EXPECT_EQ(fixture.widgets->AskErrorBox(nullptr, "horoscope", "text"), c.answer)
        << c.keys.size() << " keys";
  }
}

TEST_F(ApplicationTest, ErrorsOfAnyKindReachTheBox) {
  form_->on_go = [] { throw std::runtime_error("plain"); };
  widgets_.ExpectErrorBox();
  widgets_.ExpectErrorBox();
  widgets_.Click(form_->Go->BasePeer());
  // A thrown int carries no message, so the box falls back to "Unknown error"; it must still be
  // caught and shown like the others.
  form_->on_go = [] { throw 42; };
  widgets_.Click(form_->Go->BasePeer());
  ASSERT_EQ(widgets_.ErrorBoxes().size(), 2u);
  EXPECT_EQ(widgets_.ErrorBoxes()[0].text, ErrorBoxText("plain"));
  EXPECT_EQ(widgets_.ErrorBoxes()[1].text, ErrorBoxText("Unknown error"));
}

TEST_F(ApplicationTest, CancelEndsTheProcessAtOnceWithExitCodeZero) {
  ThrowOnGo("boom");
  widgets_.SetErrorBoxAnswerer(
      [](const std::string&, const std::string&) { return ErrorBoxAnswer::kCancel; });
  // The block runs in a child process. If the click returned, the child would print a line and
  // exit with 3, failing both the exit code and the "^$" pattern, which demands that nothing is
  // written to stderr.
  EXPECT_EXIT(
      {
        widgets_.Click(form_->Go->BasePeer());
        std::fprintf(stderr, "still running\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST_F(ApplicationTest, ASecondErrorWhileTheBoxIsOpenEndsTheProcessWithZero) {
  ThrowOnGo("first");
  // An event delivered while the box waits raises another error.
  widgets_.SetErrorBoxAnswerer([this](const std::string&, const std::string&) {
    // The handler throws again while the first box is still waiting for its answer. The process
    // has to end inside this click, so the OK below is never returned; were it returned, the block
    // would go on to exit with 3.
    widgets_.Click(form_->Go->BasePeer());
    return ErrorBoxAnswer::kOk;
  });
  EXPECT_EXIT(
      {
        widgets_.Click(form_->Go->BasePeer());
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, IdleWorkPausesWhileTheErrorBoxIsOpen) {
  int idle_runs = 0;
  // Starts at -1 so that an answerer that never ran cannot be mistaken for one that saw 0 idle
  // runs.
  int idle_runs_while_box_open = -1;
  fixture_.app->SetOnIdle([&] { ++idle_runs; });
  ThrowOnGo("boom");
  widgets_.SetErrorBoxAnswerer([&](const std::string&, const std::string&) {
    idle_runs_while_box_open = idle_runs;
    return ErrorBoxAnswer::kOk;
  });
  widgets_.Post([this] { widgets_.Click(form_->Go->BasePeer()); });
  widgets_.Post([this] { widgets_.Click(form_->Other->BasePeer()); });
  fixture_.app->Run();
  // The box opens during the first posted event, before any idle work, so the count is still 0. It
  // ends at 2 for the two posted events, so the box itself added no run.
  EXPECT_EQ(idle_runs_while_box_open, 0);
  EXPECT_EQ(idle_runs, 2);
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheLoop) {
  widgets_.Post([this] { widgets_.CloseWindow(form_->BasePeer()); });
  widgets_.Post([this] { widgets_.Click(form_->Go->BasePeer()); });
  fixture_.app->Run();
  EXPECT_TRUE(fixture_.app->Terminated());
  EXPECT_TRUE(widgets_.QuitRequested());
  // The click was queued behind the close, and the loop ended without delivering it.
  EXPECT_EQ(form_->go_clicks, 0);
}

TEST(CreateForm, RequiresTheDescriptionOfDerivedFormsWhenAsked) {
  HeadlessApp fixture;
  TBareForm* bare = nullptr;
  fixture.app->CreateForm(bare);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->Controls().empty());

  // The same form class was created without a description just above; from here on the missing
  // description is an error.
  fixture.app->RequireDerivedFormResource = true;
  TBareForm* required = nullptr;
  try {
    fixture.app->CreateForm(required);
    FAIL() << "no error";
  } catch (const ResourceNotFound& error) {
    EXPECT_STREQ(error.what(),
                 "Form resource TBareForm not found. For resourceless forms CreateNew constructor "
                 "must be used. See the global variable RequireDerivedFormResource.");
  }
  EXPECT_EQ(required, nullptr);
  // The one component is the first form. The failed one has left neither a registration nor a
  // value in the caller's pointer.
  EXPECT_EQ(fixture.app->Components().size(), 1u);
}

TEST(CreateForm, AMalformedDescriptionKeepsNoHalfBuiltForm) {
  HeadlessApp fixture;
  TBrokenForm* broken = nullptr;
  EXPECT_THROW(fixture.app->CreateForm(broken), StreamError);
  EXPECT_EQ(broken, nullptr);
  EXPECT_TRUE(fixture.app->Components().empty());
  EXPECT_EQ(fixture.app->MainForm(), nullptr);
}

TEST(CreateForm, NeedsTheApplicationInitialised) {
  // Built directly, without HeadlessApp and without being initialised, so both creating a form and
  // running the loop must be refused.
  TApplication app(std::make_unique<HeadlessBackend>(), {"horoscope", {}, {}});
  TTestForm* form = nullptr;
  EXPECT_THROW(app.CreateForm(form), Exception);
  EXPECT_THROW(app.Run(), Exception);
}

// Answers only for the one variable name and says nullopt for others, so a lookup under a wrong
// name shows up as no path. The lookup keeps a copy of the variable and can outlive the argument.
ProcessEnvironment Environment(std::vector<std::string> arguments,
                               const std::optional<std::string>& variable) {
  return {"horoscope", std::move(arguments),
          [variable](const std::string& name) -> std::optional<std::string> {
            if (name == "horoscope_debuglog") return variable;
            return std::nullopt;
          }};
}

TEST(DebugLogPath, TheLastOptionElseTheVariableNamedAfterTheExecutable) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> variable;
    std::optional<std::string> path;
  };
  // An option counts only when spelled with two dashes, an equals sign and a value. An empty value
  // is skipped, not taken as "no log": after "--debug-log=a.log" it leaves a.log standing, and
  // alone it lets the variable decide.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{}, "from-env.log", "from-env.log"},
      {{"--debug-log=a.log"}, "from-env.log", "a.log"},
      {{"--debug-log=a.log", "x", "--debug-log=b.log"}, std::nullopt, "b.log"},
      {{"--debug-log"}, std::nullopt, std::nullopt},
      {{"--debug-log="}, "from-env.log", "from-env.log"},
      {{"--debug-log="}, std::nullopt, std::nullopt},
      {{"--debug-log=a.log", "--debug-log="}, "from-env.log", "a.log"},
      {{"-debug-log=c.log"}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DebugLogPath(Environment(c.arguments, c.variable)), c.path)
        << (c.arguments.empty() ? "" : c.arguments.back());
  }
}

}  // namespace
}  // namespace toolkit::testing
