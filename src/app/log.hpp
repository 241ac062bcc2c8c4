#pragma once
// The main window's log: lines appended with CR LF, trimmed to the newest lines.

#include <functional>
#include <string>
#include <string_view>

namespace vornik {

class Log {
public:
    // Appends text and CR LF, then trims: while the text split at CR LF has 8 pieces or more, the
    // first piece is dropped. With every line ending in CR LF the log keeps the 6 newest lines.
    void append(std::string_view line);
    // Sets the whole text (start-up's warning), trimmed the same way.
    void setText(std::string text);
    const std::string& text() const { return text_; }
    // Asks the window to repaint the log now (long commands do it after their first line).
    void repaint() {
        if (onRepaint) onRepaint();
    }

    std::function<void(std::string_view line)> onAppend;  // every line as appended (the console prints it)
    std::function<void()> onRepaint;
    std::function<void()> onChange;

private:
    void trim();
    std::string text_;
};

}  // namespace vornik
