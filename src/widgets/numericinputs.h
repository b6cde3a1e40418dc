#pragma once

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QString>
#include <QValidator>
#include <QWheelEvent>

// A spin box whose whole text is selected when the user clicks into it, so that a new value can
// be typed at once. Keyboard focus (Tab) keeps the plain spin-box behaviour.
template <typename Base> class SelectOnClickSpinBox : public Base
{
public:
    explicit SelectOnClickSpinBox(QWidget *parent = nullptr)
        : Base(parent)
    {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        Base::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason)
            return;
        // The click that gave focus is handled after this event and would place the cursor,
        // clearing a selection made now; select once the event loop comes back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QLineEdit *edit = this->lineEdit())
                    edit->selectAll();
            },
            Qt::QueuedConnection);
    }
};

// Accepts a point or a comma as the decimal separator whatever the locale: both are turned into
// the locale's separator in the text the user sees.
class FlexibleDoubleSpinBox : public SelectOnClickSpinBox<QDoubleSpinBox>
{
public:
    explicit FlexibleDoubleSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    double valueFromText(const QString &text) const override;

private:
    QString withLocaleSeparator(QString text) const;
};

// The wheel never changes the value; it scrolls the form around the field instead.
class NoScrollSpinBox : public FlexibleDoubleSpinBox
{
public:
    explicit NoScrollSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

// The wheel steps the value only while the field has keyboard focus.
class WheelWhenFocusedSpinBox : public FlexibleDoubleSpinBox
{
public:
    explicit WheelWhenFocusedSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class NoScrollIntSpinBox : public SelectOnClickSpinBox<QSpinBox>
{
public:
    explicit NoScrollIntSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class WheelWhenFocusedIntSpinBox : public SelectOnClickSpinBox<QSpinBox>
{
public:
    explicit WheelWhenFocusedIntSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
