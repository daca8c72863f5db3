// Reads the program's window through the desktop's accessibility stack (AT-SPI: a session bus,
// the accessibility bus and its registry), as a screen reader does, before and after the user
// chooses the Dragon and presses OK. Runs under scripts/with-display inside dbus-run-session.

#include "tests/support/accessible_tree.h"

#include <atspi/atspi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "horoscope/catalogue.h"
#include "testkit/form_layout.h"
#include "testkit/program.h"
#include "testkit/temp_dir.h"
#include "testkit/x11_driver.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Accessible;
using testing_support::AccessibleNode;
using testing_support::TakeString;
using testing_support::WaitUntil;
using Tree = testing_support::AccessibleTree;

// The announcements of changed names that a screen reader watching the desktop hears: the role
// and new name of each object whose name changed, in order.
class NameChanges {
 public:
  NameChanges() : listener_(atspi_event_listener_new(&NameChanges::OnEvent, this, nullptr)) {
    atspi_event_listener_register(listener_, "object:property-change:accessible-name", nullptr);
  }
  ~NameChanges() {
    atspi_event_listener_deregister(listener_, "object:property-change:accessible-name", nullptr);
    g_object_unref(listener_);
  }
  NameChanges(const NameChanges&) = delete;
  NameChanges& operator=(const NameChanges&) = delete;

  // Delivers what has arrived; events come through the main loop.
  const std::vector<AccessibleNode>& Heard() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return heard_;
  }

 private:
  static void OnEvent(AtspiEvent* event, void* self) {
    if (event->source != nullptr) {
      static_cast<NameChanges*>(self)->heard_.push_back(
          {atspi_accessible_get_role(event->source, nullptr),
           TakeString(atspi_accessible_get_name(event->source, nullptr)), ATSPI_ROLE_INVALID,
           nullptr});
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
  }

  AtspiEventListener* listener_;
  std::vector<AccessibleNode> heard_;
};

bool Heard(NameChanges& changes, AtspiRole role, const std::string& name) {
  for (const AccessibleNode& node : changes.Heard()) {
    if (node.role == role && node.name == name) return true;
  }
  return false;
}

// A label's text as a screen reader reads it: its lines, one after the other.
std::string ReadAsLines(std::string_view caption) {
  std::string lines(caption);
  for (char& c : lines) {
    if (c == '\r') c = '\n';
  }
  return lines;
}

class AccessibleTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // scripts/with-display turns the bridge off for the other tests; this one needs it.
    unsetenv("NO_AT_BRIDGE");
    ASSERT_TRUE(testing_support::ConnectToAccessibilityBus()) << "no accessibility bus";
  }

  void SetUp() override {
    // The Snake's picture is missing, for the error box.
    fs::copy_file(fs::path(HOROSCOPE_SAMPLES_DIR) / "1.jpg", directory_.Path() / "1.jpg");
    program_ = std::make_unique<testing_support::Program>(HOROSCOPE_EXECUTABLE, directory_.Path());
    ASSERT_TRUE(WaitUntil([&] {
      application_ = testing_support::FindAccessibleApplication(program_->Pid());
      return application_ && Tree(application_.get()).Find(ATSPI_ROLE_FRAME, "Form1") != nullptr;
    })) << "the program's window did not reach the accessibility registry; the program: "
        << program_->WaitForExit(std::chrono::milliseconds(0));
  }

  void TearDown() override {
    application_.reset();
    program_.reset();
  }

  testing_support::TempDirectory directory_;
  std::unique_ptr<testing_support::Program> program_;
  Accessible application_;
};

TEST_F(AccessibleTree, ReadsEveryControlAndTheAnswerAfterDragonAndOk) {
  const horoscope::SignEntry& dragon = horoscope::SignCatalogue()[0];
  const horoscope::SignEntry& snake = horoscope::SignCatalogue()[1];
  {
    Tree tree(application_.get());
    SCOPED_TRACE(testing::PrintToString(tree.Nodes()));
    EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_LABEL),
                testing::UnorderedElementsAre("Выберите год", "Label2",
                                              "LУзнай свой гороскоп на 2018 год!", "Label4"));
    // No picture yet: an image with no name.
    EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_IMAGE), testing::ElementsAre(""));
    EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_PUSH_BUTTON),
                testing::UnorderedElementsAre("ОК", "Button2"));
    EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_LIST_ITEM),
                testing::ElementsAre(std::string(dragon.list_text), std::string(snake.list_text)));
  }

  // Choose the Dragon's line as a screen reader user would, through the list's selection, and
  // press OK through the button's action.
  NameChanges changes;
  {
    Tree tree(application_.get());
    AtspiAccessible* dragon_item = tree.Find(ATSPI_ROLE_LIST_ITEM, std::string(dragon.list_text));
    ASSERT_NE(dragon_item, nullptr);
    AtspiAccessible* list = atspi_accessible_get_parent(dragon_item, nullptr);
    ASSERT_NE(list, nullptr);
    Accessible list_owner(list);
    AtspiSelection* selection = atspi_accessible_get_selection_iface(list);
    ASSERT_NE(selection, nullptr) << "the list offers no selection";
    const gint index = atspi_accessible_get_index_in_parent(dragon_item, nullptr);
    EXPECT_TRUE(atspi_selection_select_child(selection, index, nullptr));
    g_object_unref(selection);

    AtspiAccessible* ok = tree.Find(ATSPI_ROLE_PUSH_BUTTON, "ОК");
    ASSERT_NE(ok, nullptr);
    AtspiAction* action = atspi_accessible_get_action_iface(ok);
    ASSERT_NE(action, nullptr) << "the OK button offers no action";
    EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
    g_object_unref(action);
  }

  const std::string years(dragon.years_text);
  const std::string description = ReadAsLines(dragon.description_text);
  const std::string picture(dragon.picture_file);
  EXPECT_TRUE(WaitUntil([&] {
    Tree tree(application_.get());
    return tree.Find(ATSPI_ROLE_LABEL, years) && tree.Find(ATSPI_ROLE_LABEL, description) &&
           tree.Find(ATSPI_ROLE_IMAGE, picture);
  })) << testing::PrintToString(Tree(application_.get()).Nodes());
  Tree tree(application_.get());
  EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_LABEL),
              testing::UnorderedElementsAre("Выберите год", years,
                                            "LУзнай свой гороскоп на 2018 год!", description));
  EXPECT_THAT(tree.NamesOf(ATSPI_ROLE_IMAGE), testing::ElementsAre(picture));

  // A screen reader that watches the window is told of each new text and of the picture.
  EXPECT_TRUE(WaitUntil([&] {
    return Heard(changes, ATSPI_ROLE_LABEL, years) &&
           Heard(changes, ATSPI_ROLE_LABEL, description) &&
           Heard(changes, ATSPI_ROLE_IMAGE, picture);
  })) << testing::PrintToString(changes.Heard());
}

// The list is one scrolled pane, which frames its lines. (Where each control is, the conformance
// suite checks on every backend.)
TEST_F(AccessibleTree, TheListIsOneScrolledPaneThatFramesItsLines) {
  Tree tree(application_.get());
  SCOPED_TRACE(testing::PrintToString(tree.Nodes()));
  std::vector<testing_support::Rect> panes;
  for (const AccessibleNode& node : tree.Nodes()) {
    if (node.role == ATSPI_ROLE_SCROLL_PANE) panes.push_back(testing_support::Extents(node.object));
  }
  EXPECT_THAT(panes, testing::ElementsAre(testing_support::WindowLayout().Bounds("ListBox1")));
}

// The error box is announced by its title, as it is shown.
TEST_F(AccessibleTree, TheErrorBoxIsNamedByItsTitle) {
  const horoscope::SignEntry& snake = horoscope::SignCatalogue()[1];
  {
    Tree tree(application_.get());
    AtspiAccessible* snake_item = tree.Find(ATSPI_ROLE_LIST_ITEM, std::string(snake.list_text));
    ASSERT_NE(snake_item, nullptr);
    Accessible list(atspi_accessible_get_parent(snake_item, nullptr));
    ASSERT_NE(list, nullptr);
    AtspiSelection* selection = atspi_accessible_get_selection_iface(list.get());
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(atspi_selection_select_child(
        selection, atspi_accessible_get_index_in_parent(snake_item, nullptr), nullptr));
    g_object_unref(selection);
  }
  // Pressed with the mouse: the box is modal, and an action through the accessibility bus would
  // not return while it is open.
  testing_support::X11Driver x11;
  std::optional<Window> window = x11.FindWindow(program_->Pid(), "Form1");
  ASSERT_TRUE(window.has_value());
  x11.ClickAt(*window, testing_support::WindowLayout().Bounds("Button1").Centre());
  std::vector<std::string> boxes;
  EXPECT_TRUE(WaitUntil([&] {
    Tree tree(application_.get());
    boxes = tree.NamesOf(ATSPI_ROLE_ALERT);
    return !boxes.empty();
  })) << testing::PrintToString(Tree(application_.get()).Nodes());
  EXPECT_THAT(boxes, testing::ElementsAre("horoscope"));
}

}  // namespace
