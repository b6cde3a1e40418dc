#pragma once

#include "measure/impedanceanalysis.h"

#include <QWidget>

class QPaintEvent;

// Peak meters of the jig's two inputs, A and B, from −60 to 0 dBFS with a clip lamp each. A
// lamp stays lit until reset(), so a clip between two looks is not missed.
class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    explicit LevelMeter(QWidget *parent = nullptr);

    void setLevels(const zmeasure::LevelCheck &levels);
    void reset();
    // What the meters show, for the tests.
    const zmeasure::LevelCheck &levels() const { return shown; }
    bool clipHeldA() const { return heldA; }
    bool clipHeldB() const { return heldB; }
    int updates() const { return count; }

    // Share of the bar a level fills: 0 at −60 dBFS and below, 1 at 0 dBFS.
    static double fill(double dbfs);

    QSize sizeHint() const override { return QSize(260, 52); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    zmeasure::LevelCheck shown;
    bool heldA = false;
    bool heldB = false;
    int count = 0;
};
