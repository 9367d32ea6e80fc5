#pragma once

// The one header that the program and its search plug-ins share. A plug-in
// is a Qt plug-in (a shared library "<name>.bundle" in the program's resource
// folder) whose root object is the class `<name>` implementing QuarryClass;
// each object that the class makes holds one full-text index over the
// clips of the store it is given.
//
// Changing anything in this file changes the interface: raise the version in
// QuarryClass_iid. The program refuses a plug-in built with another version
// (it reads the IID from the plug-in's metadata before loading its code).
//
// Nothing of the program is visible here: a plug-in sees the clips only as
// opaque handles and reaches the store through QuarryStore alone.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <memory>

// One clip record of the store, opaque to the plug-in. The plug-in keeps the
// handles it indexed and answers hits with them; holding a handle keeps the
// record alive.
using QuarryClip = std::shared_ptr<const void>;

// The two store operations a plug-in may call.
class QuarryStore
{
public:
    virtual ~QuarryStore() = default;
    // The full list of clips, oldest first.
    virtual QList<QuarryClip> clips() = 0;
    // The one-line text of a clip, at most `length` characters.
    virtual QString stringForDict(const QuarryClip &dict, int length) = 0;
};

// One plug-in object: one in-memory index, built once when the store is
// given, dropped with the object.
class Quarry
{
public:
    virtual ~Quarry() = default;
    // Remembers the store (which must outlive this object) and indexes its
    // full list at once.
    virtual void controller(QuarryStore *store) = 0;
    virtual QuarryStore *controller() const = 0;
    // The clips whose text matches `query` (the user's text with a star
    // before and after), in the plug-in's result order.
    virtual QList<QuarryClip> searchFor(const QString &query) = 0;
    // The most hits one query may answer: the number of clips indexed.
    virtual int searchMax() const = 0;
    virtual void searchMax(int max) = 0;
    // The names of the indexed documents, in the order they were added.
    virtual QStringList documentNames() const = 0;
};

// The plug-in's root object: makes index objects.
class QuarryClass
{
public:
    virtual ~QuarryClass() = default;
    // A fresh object without an index; the caller owns it. The plug-in's
    // code must stay loaded while it lives (the program never unloads it).
    virtual Quarry *create() = 0;
};

#define QuarryClass_iid "org.tessaline.Quarry/1"
Q_DECLARE_INTERFACE(QuarryClass, QuarryClass_iid)
