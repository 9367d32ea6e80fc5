#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

// The colour of a colour clip. On X11 a colour is offered as
// "application/x-color": four 16-bit channels, red, green, blue and alpha,
// in the byte order of the program that copied it (GTK's, the machine's
// own). A colour given as text ("#ff8800", "rgb(...)" is not read) is taken
// too. Anything else, such as a colour archived by another system, is no
// colour here.
namespace ColourData {

std::optional<QColor> colourOf(const QByteArray &data);

// How a colour is named to the user: "#FF8800", with its alpha when it is
// not opaque ("#FF880080").
QString valueOf(const QColor &colour);

// The description of a colour clip: "Colour #FF8800".
QString descriptionOf(const QColor &colour);

} // namespace ColourData
