#pragma once
// A frame's first layout under a window manager. The toolkit shows a new frame only once the
// manager has told it the size of the decorations, and in between it lays the frame out at a
// size of a few pixels: a toolbar and scrollbars laid out that small make the toolkit complain
// on the terminal (negative widths). With this the frame keeps its children as they are while
// it is smaller than a usable size, and its toolbar and menu bar stay hidden until the frame
// stands on the screen at a usable size; then they show again, as they were.

class wxFrame;

namespace velk {

// Call after the frame has its toolbar and children, before it is first shown.
void KeepLayoutUntilSized(wxFrame& frame);

}  // namespace velk
