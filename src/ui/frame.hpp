#pragma once
// A frame as the layouts were drawn for: its border starts at the frame's Top, level with the
// middle of its caption, and the caption sits on the border line near its left end, so that
// controls placed inside the frame below the caption stay clear of both.

#include <QGroupBox>

namespace vornik::ui {

class Frame : public QGroupBox {
    Q_OBJECT

public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr) : QGroupBox(caption, parent) {}

    // Where the caption is drawn, in the frame's coordinates; its top is the frame's top.
    QRect captionRect() const;
    // The border's outer edge: the frame's rectangle from the middle of the caption down.
    QRect borderRect() const;
    // Inside the border line and below the caption: where the frame's controls belong.
    QRect contentsBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornik::ui
