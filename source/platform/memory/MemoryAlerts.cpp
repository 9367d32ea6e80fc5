/*
 * Records each alert before answering it, so shown keeps the calling order.
 */
#include "MemoryAlerts.h"

int MemoryAlerts::run(Style style, const QString &title, const QString &message,
                      const QStringList &buttons)
{
    shown.append({style, title, message, buttons});
    return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
}
