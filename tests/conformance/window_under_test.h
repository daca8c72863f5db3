#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "testkit/geometry.h"

namespace conformance {

enum class Key { kTab, kShiftTab, kUp, kDown, kHome, kEnd, kEnter, kSpace, kEscape };

// The labels whose text the OK command replaces.
enum class Label { kYears, kDescription };

// The horoscope window on one backend, driven as a user drives it and watched as the user sees
// it. Each test program that runs the conformance suite defines MakeWindowUnderTest for its
// backend: in-process on the headless backend, or the real program on a display.
class WindowUnderTest {
 public:
  virtual ~WindowUnderTest() = default;

  // Copies these sample pictures into a fresh working directory, then starts the window.
  virtual void Start(std::initializer_list<const char*> samples) = 0;
  // Writes a picture of this size, a pattern of gradients and squares, into the working
  // directory.
  virtual void WritePicture(const char* name, int width, int height) = 0;

  // Input, handled in the order given.
  virtual void PressKey(Key key) = 0;
  virtual void ClickLine(int line) = 0;
  virtual void ClickOk() = 0;
  // Chooses the Snake, presses OK with its picture missing and presses `key` in the error box
  // that comes up.
  virtual void PressKeyInErrorBox(Key key) = 0;

  // Whether the list shows line `line` selected and no other (-1: none), once the input before
  // has been handled.
  virtual bool ShowsSelection(int line) = 0;
  // The distance in pixels from one line of the list to the next.
  virtual int RowPitch() = 0;
  // Whether the picture area shows picture file `name` at its own size from the area's top-left
  // corner, cut at the area's right and bottom edges, the rest of the area the window's
  // background; once the input before has been handled.
  virtual bool ShowsPicture(const char* name) = 0;
  // Whether the picture area shows anything at all now.
  virtual bool ShowsAnyPicture() = 0;
  // How many lines of text a label shows now, and how wide the widest is.
  virtual int LabelLineCount(Label label) = 0;
  virtual int LabelWidth(Label label) = 0;

  // Where each control lies on the window's client area, by the name the layout description
  // gives it, as the native toolkit reports it (to a screen reader, where the backend has one);
  // once the input before has been handled.
  virtual std::map<std::string, testing_support::Rect> ControlBounds() = 0;

  // Whether `action` ends the program with exit code 0.
  virtual bool EndsWithExitCode0(const std::function<void()>& action) = 0;
};

std::unique_ptr<WindowUnderTest> MakeWindowUnderTest();

}  // namespace conformance
