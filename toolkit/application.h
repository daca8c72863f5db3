#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/form.h"
#include "toolkit/peer/backend.h"
#include "toolkit/peer/event_sink.h"
#include "toolkit/platform/process_environment.h"

namespace toolkit {

class Exception;
class StackTrace;

// The application object: owns the forms and the backend, runs the event loop, and is the one
// place where errors escaping a handler are caught and shown in the error box: every event a
// peer reports to its control, and the loop's idle notification, runs through Dispatch.
class TApplication : public TComponent, public FormHost, private EventSink {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  TApplication(std::unique_ptr<Backend> backend, ProcessEnvironment environment);
  ~TApplication() override;

  // When set, creating a form of a class derived from TForm fails unless the executable holds
  // its layout description.
  bool RequireDerivedFormResource = false;

  // Starts the windowing layer. From here on errors escaping handlers go to the error box.
  void Initialize();
  bool Initialized() const { return initialized_; }

  // Creates a form of class T from its layout description and stores it in `reference`; the
  // first form created becomes the main form. On failure nothing is kept and the error goes on.
  template <class T>
  void CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<TForm, T>);
    RequireInitialized("CreateForm");
    auto form = std::make_unique<T>(*this);
    form->InitFromResource(RequireDerivedFormResource &&
                           &form->ClassType() != &TForm::StaticClass());
    T& created = InsertComponent(std::move(form));
    reference = &created;
    if (main_form_ == nullptr) main_form_ = &created;
  }

  TForm* MainForm() const { return main_form_; }

  // Shows the main form and handles events until Terminate.
  void Run();
  // Ends the event loop; Run returns once the current event is handled.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Logs the error and shows it in the error box. OK returns; any other answer, or a second
  // error while one is being handled, ends the process at once with exit code 0. The debug log
  // shows where a toolkit Exception was raised; for any other error, where it was handled.
  void HandleException(const Exception& error);
  void HandleException(const std::exception& error);

  // The executable's name without extension; the title of the error box.
  const std::string& Title() const { return environment_.executable_name; }

  // Runs when the event loop has handled everything pending, except while the error box is open.
  void SetOnIdle(std::function<void()> on_idle) { on_idle_ = std::move(on_idle); }

  Backend& GetBackend() override { return *backend_; }
  const ProcessEnvironment& Environment() const { return environment_; }

 private:
  // FormHost
  void DispatchEvent(const std::function<void()>& work) override { Dispatch(work); }
  void FormCloseRequested(TForm& form) override;
  // EventSink
  void IdleEvent() override;

  // Runs `handler`, handing whatever error escapes it to HandleException.
  void Dispatch(const std::function<void()>& handler);
  void ReportException(const std::exception& error, const StackTrace& trace);
  void LogException(const std::exception& error, const StackTrace& trace);
  void RequireInitialized(const char* operation) const;
  [[noreturn]] static void EndProcess();

  std::unique_ptr<Backend> backend_;
  ProcessEnvironment environment_;
  TForm* main_form_ = nullptr;
  std::function<void()> on_idle_;
  bool initialized_ = false;
  bool terminated_ = false;
  bool handling_exception_ = false;
};

// The text of the error box for an error message: the message with a full stop made sure of,
// then the two fixed sentences.
std::string ErrorBoxText(std::string_view message);

// The message an error is reported with: its own, or "Out of memory" for memory that could not be
// allocated, whose standard message says nothing to a user.
const char* ErrorMessage(const std::exception& error);

// The program's application object, made by ProgramScope.
extern TApplication* Application;

// Brings up the platform: the backend the program is built with and the global Application,
// which it releases (forms first) when it goes.
class ProgramScope {
 public:
  ProgramScope(int argc, char** argv);
  ~ProgramScope();
  ProgramScope(const ProgramScope&) = delete;
  ProgramScope& operator=(const ProgramScope&) = delete;

 private:
  std::unique_ptr<TApplication> application_;
};

}  // namespace toolkit
