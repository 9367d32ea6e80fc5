/*
 * Makes a trial connection to the display, closes it at once and turns the outcome into an empty
 * string or a message for the user.
 */
#include "X11DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace X11DisplayCheck {

QString whyUnusable(const QByteArray &displayName)
{
    QByteArray name = displayName;
    if (name.isEmpty())
        name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("Tessaline needs an X11 display; DISPLAY is not set");
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screen);
    // The error must be read before xcb_disconnect frees the connection, which is needed even
    // after a failed connect.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return {};
    const QString shown = QString::fromLocal8Bit(name);
    if (error == XCB_CONN_CLOSED_PARSE_ERR)
        return QStringLiteral("Tessaline needs an X11 display; \"%1\" is not a display name").arg(shown);
    return QStringLiteral("Tessaline needs an X11 display; it can't open the display %1").arg(shown);
}

} // namespace X11DisplayCheck
