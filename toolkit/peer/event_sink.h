#pragma once

namespace toolkit {

class ButtonPeer;
class FormPeer;
class ListBoxPeer;

// The keys a list leaves to the core, which decides what they do.
enum class ListKey { kUp, kDown, kHome, kEnd, kEnter, kSpace };

// What a backend reports back, each event naming the peer it happened to. Implemented by the
// application, which finds the control that owns the peer, decides what the input does, and is
// the one place where events reach handlers and where errors escaping them are caught.
class EventSink {
 public:
  // The user pressed a button (mouse or keyboard).
  virtual void ClickEvent(ButtonPeer& button) = 0;
  // The user selected a line of a list box by the list's own means (-1: none).
  virtual void SelectEvent(ListBoxPeer& list, int index) = 0;
  // The user pressed one of the keys the core decides about in a focused list.
  virtual void ListKeyEvent(ListBoxPeer& list, ListKey key) = 0;
  // The user pressed Tab (`forward`) or Shift+Tab in a window; the core moves the focus.
  virtual void TabEvent(FormPeer& form, bool forward) = 0;
  // The user asked to close a window.
  virtual void CloseEvent(FormPeer& form) = 0;
  // The event loop has handled everything that was pending.
  virtual void IdleEvent() = 0;

 protected:
  ~EventSink() = default;
};

}  // namespace toolkit
