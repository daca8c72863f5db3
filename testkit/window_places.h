#pragma once

#include <utility>
#include <vector>

#include "testkit/form_layout.h"
#include "testkit/geometry.h"
#include "testkit/image.h"

namespace testing_support {

// The horoscope window's layout, in client-area pixels, as its layout description gives it.
inline const Point kFormCorner = WindowLayout().Corner("Form1");
inline const int kClientWidth = WindowLayout().Integer("Form1", "ClientWidth");
inline const int kClientHeight = WindowLayout().Integer("Form1", "ClientHeight");
inline const Rect kListBox1 = WindowLayout().Bounds("ListBox1");
inline const Rect kButton1 = WindowLayout().Bounds("Button1");
inline const Rect kButton2 = WindowLayout().Bounds("Button2");
inline const Rect kImage1 = WindowLayout().Bounds("Image1");
// Labels size themselves to their text: only their top-left corners are fixed.
inline const Point kLabel1 = WindowLayout().Corner("Label1");
inline const Point kLabel2 = WindowLayout().Corner("Label2");
inline const Point kLabel3 = WindowLayout().Corner("Label3");
inline const Point kLabel4 = WindowLayout().Corner("Label4");
// Inside the list's border.
inline const Rect kListInterior{kListBox1.left + 3, kListBox1.top + 3, kListBox1.width - 6,
                                kListBox1.height - 6};

// The lines of text in the list of a screenshot of the client area, each as its [top, bottom)
// rows.
std::vector<std::pair<int, int>> ListTextRows(Image shot);

}  // namespace testing_support
