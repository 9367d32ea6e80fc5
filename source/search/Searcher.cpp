#include "Searcher.h"

#include "AppKitVersion.h"
#include "ClipControl.h"
#include "ProgramResources.h"
#include "StoreForQuarry.h"

#include <QHash>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>

namespace {

// The framework version from which on the newer plug-in is used.
constexpr double firstNewerFramework = 800.0;

// The IID and class name a plug-in declares in its metadata, which Qt reads
// from the file without running any of its code.
bool declaresInterface(const QPluginLoader &loader, const QString &name)
{
    const QJsonObject meta = loader.metaData();
    return meta.value(QStringLiteral("IID")).toString() == QLatin1String(QuarryClass_iid)
        && meta.value(QStringLiteral("className")).toString() == name;
}

QuarryClass *loadPluginClass(const QString &name)
{
    // The resource folder only: never the current folder or a search path.
    const QString path = ProgramResources::pathFor(name, QStringLiteral("bundle"));
    if (path.isEmpty())
        return nullptr;
    QPluginLoader loader(path);
    if (!declaresInterface(loader, name)) {
        std::fprintf(stderr, "[-] search plug-in %s is not for this version of Tessaline (%s); not used\n",
                     qPrintable(path), qPrintable(loader.metaData().value(QStringLiteral("IID")).toString()));
        return nullptr;
    }
    QObject *root = loader.instance();
    auto *pluginClass = qobject_cast<QuarryClass *>(root);
    if (!pluginClass)
        std::fprintf(stderr, "[-] search plug-in %s did not load: %s\n", qPrintable(path),
                     qPrintable(loader.errorString()));
    // The loader is not unloaded when it goes: the objects the class makes
    // live on, and Qt keeps one root object per library.
    return pluginClass;
}

} // namespace

Searcher::Searcher() = default;

// The plug-in object (and its index) goes before the store it was given.
Searcher::~Searcher()
{
    m_searcher.reset();
}

SearchFrontMaker Searcher::maker()
{
    return [](ClipControl &store) -> std::unique_ptr<SearchFront> {
        auto searcher = std::make_unique<Searcher>();
        searcher->controller(&store);
        return searcher;
    };
}

QString Searcher::pluginNameFor(double appKitVersion)
{
    return appKitVersion < firstNewerFramework ? QStringLiteral("Quarry3") : QStringLiteral("Quarry4");
}

QuarryClass *Searcher::pluginClass(const QString &name)
{
    // Looked up once per run, found or not: the index is rebuilt at every
    // save, and a missing or refused plug-in would be looked for (and
    // reported) each time.
    static QHash<QString, QuarryClass *> looked;
    const auto known = looked.constFind(name);
    if (known != looked.constEnd())
        return *known;
    QuarryClass *pluginClass = loadPluginClass(name);
    looked.insert(name, pluginClass);
    return pluginClass;
}

Quarry *Searcher::searcher()
{
    if (!m_tried) {
        m_tried = true;
        m_name = pluginNameFor(AppKitVersion::number());
        if (QuarryClass *pluginClass = Searcher::pluginClass(m_name))
            m_searcher.reset(pluginClass->create());
    }
    return m_searcher.get();
}

void Searcher::controller(ClipControl *store)
{
    Quarry *quarry = searcher();
    if (!quarry || !store)
        return;
    m_store = std::make_unique<StoreForQuarry>(*store);
    quarry->controller(m_store.get());
}

ClipList Searcher::searchFor(const QString &text)
{
    Quarry *quarry = searcher();
    if (!quarry || !m_store)
        return {};
    return m_store->recordsForHits(quarry->searchFor(u'*' + text + u'*'));
}
