#pragma once

#include "ClipRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

// The texts that describe a clip, made from the clip record alone: its type
// list, plain text, one-line description and styled preview text. Nothing
// here keeps state, walks the clip lists, loads a library or writes into the
// record, so every function may run on any thread with a record that no
// other thread changes meanwhile (the preview render thread works on a
// snapshot copied for it). ClipControl's description operations call these.
namespace ClipDescriptions {

// The longest preview text, in characters.
inline constexpr int previewLimit = 500;

// The short text of an interface-designer menu item, which only the Trellion
// plug-in can make. The store passes its loader; a snapshot passes the
// texts it asked for on the main thread. None gives "No Preview".
using TrellionShortText = std::function<QString(const QString &type, const ClipRecord &dict)>;

// Whether a description of this record may ask for a Trellion text.
bool mayNeedTrellion(const ClipRecord &dict);

QStringList typesOf(const ClipRecord &dict);
// The data stored for a type (implicitly shared: the copy never changes the
// record), or nothing.
std::optional<QByteArray> dataForDict(const ClipRecord &dict, const QString &type);
// The whole plain text of a clip (string, else rich text), or nothing.
std::optional<QString> stringForDict(const ClipRecord &dict);
// The one-line description within a length limit.
QString stringForDict(const ClipRecord &dict, int length, const TrellionShortText &trellion);
// The styled preview text: at most 500 characters, leading blanks gone.
std::unique_ptr<QTextDocument> previewStringForDict(const ClipRecord &dict, const TrellionShortText &trellion);
// The preview text's characters only, or the styled text.
std::unique_ptr<QTextDocument> previewTextForDict(const ClipRecord &dict, bool plainText,
                                                  const TrellionShortText &trellion);
// The characters of a preview text, line ends as '\n'.
QString charactersOf(const QTextDocument &text);
// An empty document that fetches nothing its HTML refers to.
std::unique_ptr<QTextDocument> newDocument();

} // namespace ClipDescriptions
