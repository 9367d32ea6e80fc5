// Plays the Trellion plug-in for the description tests: built as
// Resources/Trellion.bundle beside the test programs (and, built for another
// interface version, as Resources/TrellionOld/Trellion.bundle), it names
// every designer clip "stand-in <type> (<bytes of the clip's data>)".
#include "Trellion.h"

#ifndef TRELLION_STANDIN_VERSION
#define TRELLION_STANDIN_VERSION trellionInterfaceVersion
#endif

namespace {

class StandIn : public TrellionInterface
{
public:
    explicit StandIn(TrellionHost *host) : m_host(host) {}
    QString shortStringForType(const QString &type, const TrellionClip &clip) override
    {
        return QStringLiteral("stand-in ") + type + QStringLiteral(" (")
            + QString::fromUtf8(m_host->dataForType(clip, type)) + QLatin1Char(')');
    }
    QString previewForType(const QString &type) override
    {
        return QStringLiteral("stand-in preview ") + type + QStringLiteral(" (")
            + QString::fromUtf8(m_host->dataForType(m_host->currentClip(), type)) + QLatin1Char(')');
    }

private:
    TrellionHost *m_host;
};

} // namespace

extern "C" Q_DECL_EXPORT int Trellion_interfaceVersion()
{
    return TRELLION_STANDIN_VERSION;
}

extern "C" Q_DECL_EXPORT TrellionInterface *Trellion_interfaceForController(TrellionHost *host)
{
    return new StandIn(host);
}
