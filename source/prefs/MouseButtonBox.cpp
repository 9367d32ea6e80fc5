/*
 * Keeps a spin box on 0 or a grabbable button, both when stepped and when typed into.
 */
#include "MouseButtonBox.h"

MouseButtonBox::MouseButtonBox(QWidget *parent) : QSpinBox(parent)
{
    // The special text stands for the minimum, so 0 must stay the lower end.
    setRange(0, 24);
    setSpecialValueText(QStringLiteral("Off"));
}

bool MouseButtonBox::isGrabbable(int button)
{
    return button == 2 || button == 3 || button >= 8;
}

void MouseButtonBox::stepBy(int steps)
{
    int value = this->value();
    const int direction = steps > 0 ? 1 : -1;
    for (int i = 0; i < qAbs(steps); ++i) {
        int next = value + direction;
        // Stepping up from 3 passes 4 to 7 and lands on 8; stepping down from 2 passes 1 and stops
        // at 0.
        while (next > 0 && next <= maximum() && !isGrabbable(next))
            next += direction;
        if (next < minimum() || next > maximum())
            break;
        value = next;
    }
    setValue(value);
}

QValidator::State MouseButtonBox::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Acceptable || input == specialValueText())
        return state;
    const int button = valueFromText(input);
    if (button == 0 || isGrabbable(button))
        return state;
    // "1" may still become "10" to "19".
    return QValidator::Intermediate;
}
