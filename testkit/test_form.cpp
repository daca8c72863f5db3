/*
 * Supplies forms for the toolkit's tests, with the class descriptions that tie published names to
 * members, and an application running on a headless backend. Each StaticClass builds its
 * description on the first call and returns that same object afterwards, so the parent pointers
 * stay valid.
 */
#include "testkit/test_form.h"

#include <stdexcept>
#include <utility>

#include "toolkit/platform/resources.h"
#include "tools/formtext/text_to_binary.h"

namespace toolkit::testing {

std::string_view TestFormText() {
  // The text form is embedded beside its binary stream, so that tests can make variants of it.
  auto text = FindEmbeddedResource("TESTFORMTEXT");
  if (!text) throw std::runtime_error("the test program lacks its TESTFORMTEXT resource");
  // The length is passed along, so the resource needs no terminating zero.
  return {reinterpret_cast<const char*>(text->data()), text->size()};
}

const ClassInfo& TTestForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TTestForm";
    c.parent = &TForm::StaticClass();
    // These names are the link between a form description and the C++ members, so renaming one
    // side alone breaks it.
    c.fields = {PublishedField("List", &TTestForm::List),
                PublishedField("Title", &TTestForm::Title), PublishedField("Go", &TTestForm::Go),
                PublishedField("Other", &TTestForm::Other),
                PublishedField("Picture1", &TTestForm::Picture1)};
    c.methods = {PublishedMethod("GoClick", &TTestForm::GoClick)};
    return c;
  }();
  return info;
}

void TTestForm::GoClick(TObject* sender) {
  ++go_clicks;
  last_sender = sender;
  // The count and the sender are recorded first, so the callback already sees the current click.
  if (on_go) on_go();
}

const ClassInfo& TBareForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TBareForm";
    c.parent = &TForm::StaticClass();
    return c;
  }();
  return info;
}

const ClassInfo& TBrokenForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TBrokenForm";
    c.parent = &TForm::StaticClass();
    return c;
  }();
  return info;
}

std::vector<std::uint8_t> Binary(std::string_view text) { return formtext::TextToBinary(text); }

HeadlessApp::HeadlessApp(ProcessEnvironment environment) {
  auto owned = std::make_unique<HeadlessBackend>();
  // The plain pointer is taken before ownership moves to the application, since `owned` is empty
  // afterwards.
  widgets = owned.get();
  app = std::make_unique<TApplication>(std::move(owned), std::move(environment));
  app->Initialize();
}

}  // namespace toolkit::testing
