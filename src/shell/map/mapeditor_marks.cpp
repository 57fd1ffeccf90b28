// The findings of the current level marked over the map page: the cells of its problems and
// warnings, with their messages as tooltips, and a cell picked out when the user is taken to it.
#include "mapeditor.h"

#include "editing/document.h"
#include "editing/levelfindings.h"
#include "editing/levelstatus.h"
#include "editing/mappage.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QToolTip>

namespace Vortalis {

namespace {

// The user's choice, kept between runs.
const QString kShowMarksKey = QStringLiteral("carte/montrerProblemes");

QPoint pointOf(const LevelCell &cell)
{
    return QPoint(cell.column, cell.row);
}

} // namespace

void MapEditor::createMarks()
{
    mnuMontrer = mnu[3]->addAction(QStringLiteral("M&ontrer les problèmes sur la carte"));
    mnuMontrer->setObjectName(QStringLiteral("mnuMontrer"));
    mnuMontrer->setCheckable(true);
    mnuMontrer->setChecked(QSettings().value(kShowMarksKey, true).toBool());
    connect(mnuMontrer, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(kShowMarksKey, on);
        updateMarks();
    });

    mHighlightTimer = new QTimer(this);
    mHighlightTimer->setSingleShot(true);
    mHighlightTimer->setInterval(kHighlightMilliseconds);
    connect(mHighlightTimer, &QTimer::timeout, this, [this] {
        mHighlight.reset();
        updateMarks();
    });

    // The status is brought up to date before the document tells of a change, during a stroke
    // and an undo alike; another current level is drawn, and marked, when it is shown.
    const LevelStatus &status = mDocument.status();
    connect(&status, &LevelStatus::findingsChanged, this, [this](int level) {
        if (level == mDocument.store().CurLevel)
            updateMarks();
    });
    connect(&status, &LevelStatus::statusChanged, this, &MapEditor::updateMarks);
}

bool MapEditor::marksShown() const
{
    return mnuMontrer && mnuMontrer->isChecked();
}

void MapEditor::highlightCell(QPoint cell)
{
    mHighlight = cell;
    mHighlightTimer->start();
    updateMarks();
}

void MapEditor::updateMarks()
{
    const int level = mDocument.store().CurLevel;
    MapMarks marks;
    marks.highlight = mHighlight;
    if (marksShown() && LevelStore::isLevelIndex(level)) {
        const LevelStatus &status = mDocument.status();
        for (const Finding &problem : status.problemFindings(level)) {
            for (const LevelCell &cell : problem.cells) {
                marks.problemCells.push_back(pointOf(cell));
                if (problem.kind == Finding::FireColumn)
                    marks.bandColumns |= quint32(1) << cell.column;
            }
        }
        for (const Finding &warning : status.warningFindings(level)) {
            for (const LevelCell &cell : warning.cells)
                marks.warningCells.push_back(pointOf(cell));
        }
    }
    mMapPage->showMarks(std::move(marks));
}

QString MapEditor::findingsAt(QPoint cell) const
{
    const int level = mDocument.store().CurLevel;
    if (!marksShown() || !LevelStore::isLevelIndex(level))
        return QString();
    const LevelStatus &status = mDocument.status();
    QStringList messages;
    for (const auto *findings : {&status.problemFindings(level), &status.warningFindings(level)}) {
        for (const Finding &finding : *findings) {
            const bool here = std::any_of(finding.cells.begin(), finding.cells.end(),
                                          [&](const LevelCell &c) { return pointOf(c) == cell; });
            // A band marks the whole column, and so does its message.
            const bool band = finding.kind == Finding::FireColumn
                    && std::any_of(finding.cells.begin(), finding.cells.end(),
                                   [&](const LevelCell &c) { return c.column == cell.x(); });
            if (here || band)
                messages << finding.message();
        }
    }
    return messages.join(QLatin1Char('\n'));
}

bool MapEditor::showTip(QEvent *event)
{
    const auto *help = static_cast<QHelpEvent *>(event);
    const std::optional<QPoint> cell = mMapPage->cellAt(help->pos());
    const QString text = cell ? findingsAt(*cell) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the pointer is within the cell.
    const QRect rect = MapPreview::pixelRect(QRect(*cell, QSize(1, 1)))
                               .translated(mMapPage->contentsRect().topLeft());
    QToolTip::showText(help->globalPos(), text, mMapPage, rect);
    return true;
}

} // namespace Vortalis
