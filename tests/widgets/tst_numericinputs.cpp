/*
 * Drives the numeric spin boxes with simulated keys, clicks and wheel events and checks the value,
 * the text, the selection and the focus that result. The separator tests set the locale
 * explicitly, so they do not depend on the machine's settings. For the wheel, a box is placed in a
 * form that counts what arrives: an event the box ignores propagates to its parent, so one notch
 * either changes the value or raises the count.
 */
#include "widgets/numericinputs.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Counts the wheel events that reach it, i.e. that the spin box let through to scroll the form.
class WheelCatcher : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        // Accepting ends the propagation here, so an event is counted once.
        event->accept();
    }
};

using Factory = std::function<QAbstractSpinBox *(QWidget *)>;

// QAbstractSpinBox has no value() of its own. The box must be a QDoubleSpinBox or a QSpinBox,
// since the second cast is not checked.
double valueOf(QAbstractSpinBox *box)
{
    if (auto *d = qobject_cast<QDoubleSpinBox *>(box))
        return d->value();
    return qobject_cast<QSpinBox *>(box)->value();
}

} // namespace

Q_DECLARE_METATYPE(Factory)

class TestNumericInputs : public QObject
{
    Q_OBJECT
private slots:
    void pointOrCommaIsTheDecimalSeparator_data();
    void pointOrCommaIsTheDecimalSeparator();
    void groupingCommaIsRefusedInEnglish();
    void clickSelectsAllText();
    void wheelRules_data();
    void wheelRules();
};

void TestNumericInputs::pointOrCommaIsTheDecimalSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The typed separator may be foreign to the locale, but the text shown uses the locale's own,
    // padded to two decimals: 1.5 becomes "1.50" in English and "1,50" in German.
    QTest::newRow("English, comma") << en << "1,5" << 1.5 << "1.50";
    QTest::newRow("English, point") << en << "2.25" << 2.25 << "2.25";
    QTest::newRow("German, point") << de << "1.5" << 1.5 << "1,50";
    QTest::newRow("German, comma") << de << "3,75" << 3.75 << "3,75";
}

void TestNumericInputs::pointOrCommaIsTheDecimalSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    NoScrollSpinBox box;
    box.setLocale(locale);
    box.setRange(0, 100);
    box.setDecimals(2);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Found as a child object because QAbstractSpinBox::lineEdit() is protected.
    QLineEdit *edit = box.findChild<QLineEdit *>();
    // The typed text has to replace the initial number, not be inserted into it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Enter commits the entry, after which the box rewrites its text in the locale's format.
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.text(), shown);
    // Parses the raw text directly, without the editing steps above.
    QCOMPARE(box.valueFromText(typed), value);
}

void TestNumericInputs::groupingCommaIsRefusedInEnglish()
{
    FlexibleDoubleSpinBox box;
    box.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // 1234.5 would lie within this range, so the refusal comes from the format and not from the
    // limits.
    box.setRange(0, 10000);
    box.setDecimals(2);
    QString text = QStringLiteral("1,234.5");
    int pos = text.size();
    QCOMPARE(box.validate(text, pos), QValidator::Invalid);
    // validate() edits its argument in place: the comma has become a point, and a number with two
    // points is invalid. Reading "1,234.5" as 1.234 or 1234.5 is thus ruled out.
    QCOMPARE(text, QStringLiteral("1.234.5"));
}

void TestNumericInputs::clickSelectsAllText()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *box = new FlexibleDoubleSpinBox(&window);
    box->setRange(0, 1000);
    box->setDecimals(2);
    box->setValue(123.45);
    layout->addWidget(other);
    layout->addWidget(box);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts elsewhere, so that it is the click that brings it into the box.
    other->setFocus();

    QLineEdit *edit = box->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QVERIFY(box->hasFocus());
    // Polls, so the selection may also be made from the event loop after the click has been
    // handled.
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("123.45"));

    // A second click into the focused field places the cursor as usual.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // Lets a selection still pending from the click take place before the check that there is
    // none.
    QApplication::processEvents();
    QVERIFY(edit->selectedText().isEmpty());
}

void TestNumericInputs::wheelRules_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("steps");
    // Factories rather than finished boxes, because the parent form exists only once the test
    // function runs; the form then owns the box.
    const Factory noScroll = [](QWidget *p) { return new NoScrollSpinBox(p); };
    const Factory whenFocused = [](QWidget *p) { return new WheelWhenFocusedSpinBox(p); };
    const Factory noScrollInt = [](QWidget *p) { return new NoScrollIntSpinBox(p); };
    const Factory whenFocusedInt = [](QWidget *p) { return new WheelWhenFocusedIntSpinBox(p); };
    QTest::newRow("no-scroll, unfocused") << noScroll << false << false;
    QTest::newRow("no-scroll, focused") << noScroll << true << false;
    QTest::newRow("when-focused, unfocused") << whenFocused << false << false;
    QTest::newRow("when-focused, focused") << whenFocused << true << true;
    QTest::newRow("no-scroll int, unfocused") << noScrollInt << false << false;
    QTest::newRow("no-scroll int, focused") << noScrollInt << true << false;
    QTest::newRow("when-focused int, unfocused") << whenFocusedInt << false << false;
    QTest::newRow("when-focused int, focused") << whenFocusedInt << true << true;
}

// The wheel is delivered as the window system delivers it (spontaneous), so that the
// application's wheel-focus handling runs as it does for a real mouse.
void TestNumericInputs::wheelRules()
{
    QFETCH(Factory, make);
    QFETCH(bool, focused);
    QFETCH(bool, steps);
    WheelCatcher form;
    auto *layout = new QVBoxLayout(&form);
    auto *other = new QLineEdit(&form);
    QAbstractSpinBox *box = make(&form);
    // 10 lies well inside the range, so an unchanged value means the wheel was ignored, not that a
    // limit was hit.
    if (auto *d = qobject_cast<QDoubleSpinBox *>(box))
        d->setRange(0, 100), d->setValue(10);
    else
        qobject_cast<QSpinBox *>(box)->setRange(0, 100),
            qobject_cast<QSpinBox *>(box)->setValue(10);
    layout->addWidget(other);
    layout->addWidget(box);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    (focused ? static_cast<QWidget *>(box) : other)->setFocus();
    // Confirms the starting state; without it a row could pass under the wrong focus condition.
    QCOMPARE(box->hasFocus(), focused);

    const QPoint centre = box->rect().center();
    // An angle delta of 120 is one notch of an ordinary mouse wheel, turned upwards.
    QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Calls notify() directly because QCoreApplication::sendEvent() would clear the spontaneous
    // flag set above.
    QApplication::instance()->notify(box, &wheel);

    QCOMPARE(valueOf(box) != 10.0, steps);
    // The event ends in one place: a box that steps keeps it from the form, and a box that does
    // not lets it through once.
    QCOMPARE(form.wheels, steps ? 0 : 1);
    // Spin boxes accept focus from the wheel by default, so this shows that scrolling over an
    // unfocused box does not move the focus into it.
    QCOMPARE(box->hasFocus(), focused);
}

QTEST_MAIN(TestNumericInputs)
#include "tst_numericinputs.moc"
