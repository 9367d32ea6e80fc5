// Which SelectionNotify answers which request of the clipboard reader: a
// late answer to an earlier request is never taken for the answer to the
// request now waiting.
#include "X11SelectionRequest.h"

#include <QtTest>

// Every case builds an xcb_selection_notify_event_t in memory and hands it to isAnsweredBy of one
// fixed waiting request, so no X connection is opened. The table changes the target, property,
// time and requestor, and the last slot changes the selection.
class TestX11SelectionRequest : public QObject
{
    Q_OBJECT

private:
    static constexpr xcb_window_t Requestor = 0x00a00001;
    // No server interned these atoms. They only have to differ from one another, from XCB_NONE (0)
    // and from XCB_ATOM_PRIMARY (1), or a row could match by accident.
    static constexpr xcb_atom_t Clipboard = 300, Html = 301, Utf8 = 302;
    static constexpr xcb_atom_t FirstProperty = 400, SecondProperty = 401;
    static constexpr xcb_timestamp_t OwnerTime = 123456;

    static xcb_selection_notify_event_t answer(xcb_atom_t target, xcb_atom_t property,
                                               xcb_timestamp_t time = OwnerTime,
                                               xcb_window_t requestor = Requestor)
    {
        // The braces zero the fields that are not set below, so no case depends on stack contents.
        xcb_selection_notify_event_t event{};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.requestor = requestor;
        event.selection = Clipboard;
        event.target = target;
        event.property = property;
        event.time = time;
        return event;
    }

private slots:
    void answersAreMatchedByTargetPropertyAndTime_data()
    {
        QTest::addColumn<quint32>("target");
        QTest::addColumn<quint32>("property");
        QTest::addColumn<quint32>("time");
        QTest::addColumn<quint32>("requestor");
        QTest::addColumn<bool>("answers");
        // The request waiting: UTF8_STRING into the second property.
        QTest::newRow("its answer") << quint32(Utf8) << quint32(SecondProperty) << quint32(OwnerTime)
                                    << quint32(Requestor) << true;
        // Under ICCCM an owner refuses by answering with property None. That still ends the wait,
        // so None must match as well as SecondProperty.
        QTest::newRow("its refusal") << quint32(Utf8) << quint32(XCB_NONE) << quint32(OwnerTime)
                                     << quint32(Requestor) << true;
        QTest::newRow("the late answer to the first request")
            << quint32(Html) << quint32(FirstProperty) << quint32(OwnerTime) << quint32(Requestor) << false;
        QTest::newRow("the first request's target in our property")
            << quint32(Html) << quint32(SecondProperty) << quint32(OwnerTime) << quint32(Requestor) << false;
        QTest::newRow("our target in the first request's property")
            << quint32(Utf8) << quint32(FirstProperty) << quint32(OwnerTime) << quint32(Requestor) << false;
        // Only the time differs here, 123455 against 123456, so target and property alone must not
        // be enough.
        QTest::newRow("a request of an earlier owner")
            << quint32(Utf8) << quint32(SecondProperty) << quint32(OwnerTime - 1) << quint32(Requestor) << false;
        // A refusal names no property, which leaves the target as the only sign that it belongs to
        // another request.
        QTest::newRow("a refusal of another target")
            << quint32(Html) << quint32(XCB_NONE) << quint32(OwnerTime) << quint32(Requestor) << false;
        QTest::newRow("the window of an abandoned read")
            << quint32(Utf8) << quint32(SecondProperty) << quint32(OwnerTime) << quint32(Requestor + 1) << false;
    }

    void answersAreMatchedByTargetPropertyAndTime()
    {
        QFETCH(quint32, target);
        QFETCH(quint32, property);
        QFETCH(quint32, time);
        QFETCH(quint32, requestor);
        QFETCH(bool, answers);
        const X11SelectionRequest waiting{Requestor, Clipboard, Utf8, SecondProperty, OwnerTime};
        QCOMPARE(waiting.isAnsweredBy(answer(target, property, time, requestor)), answers);
    }

    void anotherSelectionIsNoAnswer()
    {
        const X11SelectionRequest waiting{Requestor, Clipboard, Utf8, SecondProperty, OwnerTime};
        xcb_selection_notify_event_t primary = answer(Utf8, SecondProperty);
        // All other fields match the waiting request, so only a check of the selection can reject
        // this event.
        primary.selection = XCB_ATOM_PRIMARY;
        QVERIFY(!waiting.isAnsweredBy(primary));
    }
};

QTEST_GUILESS_MAIN(TestX11SelectionRequest)
#include "tst_x11selectionrequest.moc"
