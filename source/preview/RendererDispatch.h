#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which renderer draws a clip: the clip's types are tried against a fixed
// list of steps, and the first step whose type the clip holds decides, even
// when its renderer then draws nothing.
namespace RendererDispatch {

enum class Renderer {
    StoredPreview, // the clip's own preview picture
    WebArchive,
    File,
    Filenames,
    Font,
    StyledText,
    Pict,
    Png,
    Pdf,
    Tiff,
    OtherPicture, // any other picture type Qt reads (JPEG, BMP, GIF, WebP, SVG...)
    Color,
    IBClass,
    IBMenuItem,
    IBSubMenuItem,
    String,
    Movie,
    Icns,
    Html,
    PlainAscii,
    SketchUp,
    Eps,
    Freeway,
    Url,
    Unknown,
};

// How a step serves the two roles: OnScreen steps draw only in the pane and
// make no preview picture; Always steps draw in both and their drawing is
// kept as the clip's preview picture.
enum class Kind { OnScreen, Always };

struct Step {
    QStringList types; // any one of them matches
    Renderer renderer;
    Kind kind;
};

// The steps in the order they are tried; the unknown-data step, which
// matches when no other does, is not among them.
const QList<Step> &steps();

// The deciding step for a clip holding `types`; the unknown-data step when
// none matches.
const Step &stepFor(const QStringList &types);

} // namespace RendererDispatch
