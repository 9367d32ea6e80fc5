#pragma once

#include "FileLock.h"

#include <QTimer>

#include <functional>
#include <memory>

class Alerts;

// One Tessaline writes a user's history. The same user on two displays has
// two session buses, so the single-instance check of the bus does not see
// the other one; an exclusive lock in the support folder does. The first
// Tessaline holds it for its whole life; a later one says so and runs
// without recording, instead of writing over the first one's clip file.
class HistoryOwner
{
public:
    // Makes the support and preferences folders private and takes the
    // lock. Answers whether this process may record (it holds the lock, or
    // the lock could not be made at all and nobody else can be told apart).
    bool claim(Alerts &alerts);

    // After a claim that found another Tessaline: tries the lock again every
    // second and calls `tookOver` once it holds it (the other one quit).
    void waitForTheOther(std::function<void()> tookOver);

private:
    FileLock m_lock;
    std::unique_ptr<QTimer> m_retry;
};
