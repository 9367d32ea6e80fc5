// Feeds arbitrary answers of a clipboard owner to the code that turns them
// into a clip: the offered target list, and the bytes given for each target
// (text in any encoding, URL lists, pictures, anything under its own name).
// The input is split at 0xFF bytes: the first piece is the target list (one
// name a line), each further piece is the answer for the next target that
// is asked for. Whatever is stored must also go back out: the targets and
// bytes offered when the clip is put on the clipboard again.

#include "X11TypeMapping.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> pieces = input.split('\xff');
    QStringList targets;
    for (const QByteArray &line : pieces.value(0).split('\n'))
        targets << QString::fromUtf8(line);
    if (targets.size() > 200)
        return 0;

    qsizetype next = 1;
    QHash<QString, QByteArray> answered;
    const auto answer = [&](const QString &target) {
        if (const auto found = answered.constFind(target); found != answered.cend())
            return *found;
        const QByteArray bytes = pieces.value(next++);
        answered.insert(target, bytes);
        return bytes;
    };

    const QList<X11TypeMapping::TypeSource> sources = X11TypeMapping::typesForTargets(targets, answer);
    QStringList types;
    for (const X11TypeMapping::TypeSource &source : sources) {
        if (!targets.contains(source.target))
            std::abort(); // only offered targets are read
        if (types.contains(source.type))
            std::abort(); // one type, one source
        types << source.type;
        const std::optional<QByteArray> stored = X11TypeMapping::dataForType(source.type, source.target, answer(source.target));
        if (!stored)
            continue;
        // Put back: every target offered for the type gets bytes.
        const QStringList offered = X11TypeMapping::targetsForType(source.type);
        const QList<X11TypeMapping::TargetData> back = X11TypeMapping::targetDataForType(source.type, *stored);
        for (const X11TypeMapping::TargetData &target : back)
            if (!offered.contains(target.target))
                std::abort();
    }
    X11TypeMapping::parseUriList(pieces.value(1));
    X11TypeMapping::pictureTarget(targets);
    return 0;
}
