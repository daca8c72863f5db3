#include "toolkit/application.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "toolkit/debug_log.h"
#include "toolkit/exception.h"
#include "toolkit/peer/error_box_peer.h"

namespace toolkit {

TApplication* Application = nullptr;

const ClassInfo& TApplication::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TApplication";
    return c;
  }();
  return info;
}

TApplication::TApplication(std::unique_ptr<Backend> backend, ProcessEnvironment environment)
    : backend_(std::move(backend)), environment_(std::move(environment)) {}

TApplication::~TApplication() {
  // Forms take their native windows down through the backend, so they go before it.
  main_form_ = nullptr;
  DestroyComponents();
}

void TApplication::Initialize() {
  if (initialized_) return;
  backend_->Initialize(*this);
  initialized_ = true;
}

void TApplication::RequireInitialized(const char* operation) const {
  if (!initialized_) {
    throw Exception(std::string("Application.") + operation +
                    " needs Application.Initialize first");
  }
}

void TApplication::Run() {
  RequireInitialized("Run");
  if (main_form_ != nullptr) main_form_->Show();
  if (!terminated_) backend_->Run();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  backend_->Quit();
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text += '.';
  text +=
      "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.";
  return text;
}

const char* ErrorMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

void TApplication::HandleException(const Exception& error) {
  ReportException(error, error.Trace());
}

void TApplication::HandleException(const std::exception& error) {
  // An error of the standard library carries no trace of its own; where it is handled is the
  // nearest place we know. With no memory left for one, the error goes without a trace rather
  // than escape the guard.
  StackTrace trace;
  try {
    trace = StackTrace::Capture();
  } catch (const std::bad_alloc&) {
  }
  ReportException(error, trace);
}

void TApplication::ReportException(const std::exception& error, const StackTrace& trace) {
  if (handling_exception_) EndProcess();
  handling_exception_ = true;
  ErrorBoxAnswer answer = ErrorBoxAnswer::kCancel;
  try {
    LogException(error, trace);
    backend_->ReleaseCapture();
    FormPeer* owner = main_form_ != nullptr ? main_form_->Peer() : nullptr;
    std::unique_ptr<ErrorBoxPeer> box =
        owner != nullptr ? owner->CreateErrorBox() : backend_->CreateErrorBox();
    answer = box->Ask(Title(), ErrorBoxText(ErrorMessage(error)));
  } catch (...) {
    // Failing to report an error is the second error.
    EndProcess();
  }
  if (answer != ErrorBoxAnswer::kOk) EndProcess();
  handling_exception_ = false;
}

void TApplication::LogException(const std::exception& error, const StackTrace& trace) {
  std::optional<std::string> path = DebugLogPath(environment_);
  if (!path) return;
  std::string text = "TApplication.HandleException ";
  text += ErrorMessage(error);
  text += "\n  Stack trace:\n";
  for (const std::string& frame : trace.Format()) text += "  " + frame + "\n";
  AppendToDebugLog(*path, text);
}

void TApplication::EndProcess() {
  std::fflush(nullptr);
  std::_Exit(0);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    HandleException(error);
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    HandleException(Exception("Unknown error"));
  }
}

void TApplication::FormCloseRequested(TForm& form) {
  // Closing the main form ends the program at once, without asking anything.
  if (&form == main_form_) Terminate();
}

void TApplication::IdleEvent() {
  // The error box pauses idle work: nothing may run behind its back.
  if (on_idle_ && !handling_exception_) Dispatch(on_idle_);
}

}  // namespace toolkit
