#pragma once

#include <QSpinBox>

// The field of the mouse button that shows the clip window: "Off" (0) or a
// button that can be taken on the desktop. Button 1 is every click, and
// buttons 4 to 7 are the wheel's turns; the field skips them when stepped
// and does not take them typed, instead of accepting a button that the grab
// then refuses.
class MouseButtonBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit MouseButtonBox(QWidget *parent = nullptr);

    static bool isGrabbable(int button);
    // The side button that the mouse set-up turns on.
    static constexpr int sideButton = 8;

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
};
