// Plays the Trellion plug-in for the description tests: built as
// Resources/Trellion.bundle beside the test programs, it names every
// designer clip "stand-in <type>".
#include "Trellion.h"

namespace {

class StandIn : public TrellionInterface
{
public:
    QString shortStringForType(const QString &type, const PlistDictRef &) override
    {
        return QStringLiteral("stand-in ") + type;
    }
    QString previewForType(const QString &type) override { return QStringLiteral("stand-in preview ") + type; }
};

} // namespace

extern "C" Q_DECL_EXPORT TrellionInterface *Trellion_interfaceForController(ClipControl *)
{
    return new StandIn;
}
