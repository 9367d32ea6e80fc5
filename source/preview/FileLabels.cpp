#include "FileLabels.h"

#include <QFile>

#include <sys/xattr.h>

#include <array>

namespace FileLabels {

namespace {
const char finderInfoAttribute[] = "user.com.apple.FinderInfo";
// The Finder information is 32 bytes; its flags word sits at bytes 8 and 9.
constexpr qsizetype finderInfoSize = 32;
constexpr qsizetype flagsOffset = 8;
} // namespace

int finderLabelOfPath(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QByteArray name = QFile::encodeName(path);
    std::array<unsigned char, finderInfoSize> info{};
    // getxattr() follows a symbolic link to its file, as a file manager's
    // label of a link shows its target's.
    const ssize_t read = ::getxattr(name.constData(), finderInfoAttribute, info.data(), info.size());
    if (read < flagsOffset + 2)
        return 0;
    const quint16 flags = quint16(info[flagsOffset] << 8 | info[flagsOffset + 1]);
    return labelFromFinderFlags(flags);
}

QColor labelColorForIndex(int index)
{
    // Single-precision components, as the label table gives them.
    static const std::array<std::array<float, 3>, 8> colors{{
        {0.0f, 0.0f, 0.0f},       // none
        {0.662f, 0.662f, 0.662f}, // grey
        {0.651f, 0.8667f, 0.223f}, // green
        {0.796f, 0.517f, 0.854f}, // purple
        {0.274f, 0.619f, 1.0f},   // blue
        {0.941f, 0.871f, 0.219f}, // yellow
        {1.0f, 0.345f, 0.341f},   // red
        {1.0f, 0.662f, 0.219f},   // orange
    }};
    if (index < 0 || index >= int(colors.size()))
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f);
    const auto &c = colors[size_t(index)];
    return QColor::fromRgbF(c[0], c[1], c[2], 1.0f);
}

} // namespace FileLabels
