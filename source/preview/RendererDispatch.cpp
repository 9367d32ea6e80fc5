/*
 * Turns a clip's list of types into one step of a fixed table, whose row order is the order of
 * preference. A clip holding both RTF and a plain string, for example, goes to the styled text
 * renderer, because that row stands higher. The answer is a reference into static storage, so
 * callers may hold on to it.
 */
#include "RendererDispatch.h"

#include "PasteboardTypes.h"
#include "PictureTypes.h"

namespace RendererDispatch {

namespace {
QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

const QList<Step> &steps()
{
    // Built once, on the first call; C++ guards the initialisation of a local static, so two
    // threads may arrive here together.
    static const QList<Step> table{
        {{ZedoVorozOzevezoZuzurevUdizOvod}, Renderer::StoredPreview, Kind::OnScreen},
        {{s("Apple Web Archive pasteboard type")}, Renderer::WebArchive, Kind::OnScreen},
        {{NSFileContentsPboardType}, Renderer::File, Kind::Always},
        {{NSFilenamesPboardType}, Renderer::Filenames, Kind::Always},
        {{NSFontPboardType}, Renderer::Font, Kind::OnScreen},
        {{NSRTFPboardType}, Renderer::StyledText, Kind::OnScreen},
        {{NSPICTPboardType}, Renderer::Pict, Kind::Always},
        {{PNGPboardType}, Renderer::Png, Kind::Always},
        {{NSPDFPboardType}, Renderer::Pdf, Kind::Always},
        {{NSTIFFPboardType}, Renderer::Tiff, Kind::Always},
        // No fixed type: matches a clip holding any picture type Qt reads.
        {{}, Renderer::OtherPicture, Kind::Always},
        {{NSColorPboardType}, Renderer::Color, Kind::Always},
        {{s("IBClassPboardType")}, Renderer::IBClass, Kind::OnScreen},
        {{s("IBMenuItemPboardType")}, Renderer::IBMenuItem, Kind::OnScreen},
        {{s("__IBSubmenuItemPboardType")}, Renderer::IBSubMenuItem, Kind::OnScreen},
        {{NSStringPboardType}, Renderer::String, Kind::OnScreen},
        {{s("CorePasteboardFlavorType 0x6D6F6F76")}, Renderer::Movie, Kind::OnScreen},
        {{s("CorePasteboardFlavorType 0x69636E73")}, Renderer::Icns, Kind::OnScreen},
        {{NSHTMLPboardType}, Renderer::Html, Kind::OnScreen},
        {{s("NeXT plain ascii pasteboard type")}, Renderer::PlainAscii, Kind::OnScreen},
        {{s("SketchUpData")}, Renderer::SketchUp, Kind::OnScreen},
        {{s("CorePasteboardFlavorType 0x41494342")}, Renderer::Eps, Kind::Always},
        {{s("CorePasteboardFlavorType 0x4C533343"), s("CorePasteboardFlavorType 0x4C533374"),
          s("CorePasteboardFlavorType 0x4C533354"), s("CorePasteboardFlavorType 0x4C533347"),
          s("CorePasteboardFlavorType 0x4C533367"), s("CorePasteboardFlavorType 0x4C533363")},
         Renderer::Freeway, Kind::OnScreen},
        {{NSURLPboardType}, Renderer::Url, Kind::OnScreen},
    };
    return table;
}

const Step &stepFor(const QStringList &types)
{
    static const Step unknown{{}, Renderer::Unknown, Kind::OnScreen};
    for (const Step &step : steps()) {
        // This row's type list is empty, so the inner loop could not match it. The test sits
        // inside the walk to keep the row's rank: with PNG and JPEG both present, the PNG row has
        // already won.
        if (step.renderer == Renderer::OtherPicture && PictureTypes::firstReadablePicture(types))
            return step;
        for (const QString &type : step.types) {
            if (types.contains(type))
                return step;
        }
    }
    // A static too, as a reference to it leaves the function. Its kind is OnScreen, so unknown
    // data makes no preview picture.
    return unknown;
}

} // namespace RendererDispatch
