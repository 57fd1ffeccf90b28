#pragma once

#include "cellwrite.h"
#include "codereplace.h"
#include "levelstatus.h"

#include "document/cellset.h"

#include "document/cellblock.h"

#include "document/levelstore.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QUndoCommand;
class QUndoStack;

namespace Vortalis {

// The document the editor works on: it owns the level store, the history of changes to it and
// the rule status of its levels, and tells whoever shows the levels what changed. It is the one
// door to the store: every change to the level data goes through it, each as one step of the
// history (a change that stores what is already there makes no step), and so does the editing
// state that travels with the store (current level, brush, file name), which makes no step.
// The rule status is brought up to date before any signal of a change goes out, so that every
// view finds it current whatever the order it connected in.
class Document : public QObject
{
    Q_OBJECT

public:
    enum StepKind {
        Painting,
        WallRepair,
        Decor,
        ScenarioOn,
        ScenarioOff,
        ScenarioText,
        Insertion,
        Deletion,
        Duplication,
        Move,
        Pasting,
        CellMove,
        Cut,
        CellPaste,
        Erase,
        Replacement,
        Reload,
        Flip,
        Rotation
    };

    // The parts of a level that a change touched, as levelChanged tells them.
    enum class LevelPart {
        Cells = 0x1,
        Decor = 0x2,
        ScenarioFlag = 0x4,
        ScenarioLines = 0x8,
    };
    Q_DECLARE_FLAGS(LevelParts, LevelPart)

    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    const LevelStore &store() const { return mStore; }
    const LevelStatus &status() const { return *mStatus; }
    // Whether the status tells of warnings, the editor's own advice beside the game's rules.
    void setWarningsReported(bool reported) { mStatus->setWarningsReported(reported); }
    QUndoStack *undoStack() { return mUndoStack; }
    // Bumped when the whole document is replaced, so that text taken from an earlier one can
    // be told apart.
    quint64 generation() const { return mGeneration; }

    // One undo step that writes cells of one level (a stroke from press to release, a shape):
    using CellWrite = Vortalis::CellWrite;
    void writeCells(int level, const std::vector<CellWrite> &writes, const QString &stepName);
    // Between the two, the cell writes to one level form a single step, even when made one
    // cell at a time: a stroke of the mouse from its press to its release.
    // beginStroke gives the stroke's number: resumeStroke(number) opens it again, so that
    // writes made later still join its step while no other step came in between.
    quint64 beginStroke();
    void resumeStroke(quint64 stroke);
    void endStroke();
    // The outer wall of the level made whole, with the start cell free: part of a stroke when
    // one is open, a step of its own otherwise.
    void repairOuterWall(int level);

    // Blocks of cells, each one step named after its kind (inside an open stroke, so that the
    // redraw's wall repair joins it). Rectangles are cells, x the column and y the row; they are
    // cut to the grid, and nothing is written outside it.
    // The cells of `cells` moved by `offset`: those left behind become floor, the moved ones,
    // floor included, cover what lies under them, those pushed past the grid are dropped.
    // Gives where the moved cells lie now within the grid.
    QRect moveCells(int level, QRect cells, QPoint offset);
    // The cells become floor: a Cut or an Erase.
    void clearCells(int level, QRect cells, StepKind kind);
    // The block with its top-left cell at `topLeft`; gives where it lies within the grid.
    QRect pasteCells(int level, QPoint topLeft, const CellBlock &block);
    // The cells of `cells` replaced by `block` (the same cells flipped or turned) with its
    // top-left cell where theirs was: the cells it no longer covers become floor, as a move
    // leaves them; what falls past the grid is dropped. A Flip or a Rotation; gives where the
    // block lies now within the grid.
    QRect replaceCells(int level, QRect cells, const CellBlock &block, StepKind kind);

    void setDecor(int level, int decor);
    void setScenarioFlag(int level, bool on);
    // Replaces all the scenario lines of a level.
    void setScenarioLines(int level, std::vector<QByteArray> lines);
    // A blank level at the index (the count: after the last), the later ones moving up.
    // Refused (false) when the document holds the most levels the store can, or the index lies
    // beyond the count.
    bool insertLevel(int index);
    // Refused (false) for an index that is not a level of the document.
    bool removeLevel(int index);
    // A copy of the level (cells, decor, scenario flag and lines) right after it. Refused
    // (false) for an index that is not a level of the document, or a document that is full.
    bool duplicateLevel(int index);
    // The level at `from` takes place `to`, the levels between shifting one place towards
    // `from`; the current level stays the same level, wherever it now is. Refused (false) when
    // either index is not a level of the document or they are the same.
    bool moveLevel(int from, int to);
    // The levels come in at the index (the count: after the last), the later ones moving up,
    // as one step. Refused (false) for no levels, an index beyond the count, or levels that
    // would not all fit in the store.
    bool insertLevels(int index, std::vector<LevelStore::LevelContent> levels);

    // Several levels at once, each command one step whose name says how many levels it took
    // ("suppression de 12 niveaux"); with one level it is the step of the one-level command.
    // The levels are indexes of the document in any order, repeats counting once; a list with
    // an index that is no level of the document, or an empty one, is refused (false).
    bool removeLevels(std::vector<int> levels);
    // Copies of the levels, in their order, right after the last of them; the copies must fit.
    bool duplicateLevels(std::vector<int> levels);
    // The levels close up in their order so that the first of them takes index `to`, `to` of
    // the others before them; the current level stays the same level. Refused when `to` lies
    // beyond the room the others leave, or nothing would move.
    bool moveLevels(std::vector<int> levels, int to);
    // The decor or the scenario flag of every level given; the levels that hold it already
    // take no part in the step, which is not made when none changes.
    bool setDecor(std::vector<int> levels, int decor);
    bool setScenarioFlag(std::vector<int> levels, bool on);

    // Every cell holding `from` in the levels becomes `to`, as one step « remplacement de
    // Tireur d'élite par Garde normal, 37 cases »; the outer wall and the start cell are
    // cells like the others. The outer wall of `repairLevel` (one of the levels, -1 for none)
    // is made whole within the same step, as the redraw of the level on show makes it after a
    // stroke. Gives what changed, as CodeReplace::count would have told before; nothing
    // changes, and no step is made, for equal codes, a list that is refused as above or no
    // cell holding `from`.
    CodeReplace::Count replaceCode(char from, char to, std::vector<int> levels,
                                   int repairLevel = -1);
    // The same within a set of cells of one level.
    CodeReplace::Count replaceCode(char from, char to, int level, const CellSet &cells,
                                   bool repair = false);

    // The editing state, each announced when it changes; none is a step of the history.
    void setCurrentLevel(int level); // CurLevel: kept to 0 .. 999
    void setBrush(char code);
    void setBrushDensity(int density); // 1 .. 8

    // New and Open: the levels and the level count of `levels` become the document's (the
    // editing state stays), which counts as another one: the history starts afresh.
    void replace(LevelStore &&levels);
    // The same with a copy of the document that `fill` changes and says whether it did; when
    // it did not, the document stays as it was.
    bool replace(const std::function<bool(LevelStore &)> &fill);

    // The map read again from its file after another program changed it: the levels of
    // `levels` become the document's as one step, which Annuler takes back (the document as it
    // was, unlike its file now). The document is then what its file holds.
    void reload(LevelStore &&levels);

    // The current file name without ".map" (Fichier); empty: no name yet.
    void setFileName(const QString &name);

    // Unsaved changes: the history stands away from the point of the last save, or the
    // document came from somewhere other than its file (a recovery file).
    bool isModified() const;
    // The document holds changes its file does not, though no step of the history made them.
    void markUnsaved();
    // The document is what its file now holds (Save).
    void markSaved();

    // Undo and redo of the history. A step that cannot be applied to the document as it is
    // (which should not happen) leaves it untouched and is reported through stepRefused.
    bool undo();
    bool redo();

    // True while a step over several levels tells of them one at a time; levelBatchDone
    // follows the last. A view may leave what it does once per change (laying itself out,
    // scrolling) until then.
    bool inLevelBatch() const { return mLevelBatch > 0; }

    // What the Edition menu calls each kind of step.
    static QString stepName(int kind);
    // The name of a step of the kind over several levels: « suppression de 12 niveaux ».
    static QString stepName(int kind, int levels);
    // A step's name with where it changes the map, as the history shows it: "peinture
    // (niveau 3)", "déplacement du niveau (12 → 2)". `place` is levelPlace's, or another.
    static QString stepCaption(const QString &name, const QString &place);
    static QString levelPlace(int level); // "niveau 3" for index 2

signals:
    // The content of one level changed, in the parts `parts` names: every change to a level's
    // record is told here, so whoever follows all of them (the recovery file) subscribes once.
    void levelChanged(int level, Vortalis::Document::LevelParts parts);
    void levelInserted(int level); // a blank level now at index `level`; later ones moved up
    void levelRemoved(int level); // the level at index `level` is gone; later ones moved down
    // The level at `from` is now at `to`; those between moved one place towards `from`
    // (LevelShift::movedIndex). CurLevel follows before this is told.
    void levelMoved(int from, int to);
    void documentReplaced(); // New, Open
    void modifiedChanged(bool modified);
    void saved(); // the document is what its file now holds
    void fileNameChanged(const QString &name);
    void stepRefused(const QString &message);
    void currentLevelChanged(int level);
    void brushChanged(); // the code or the density
    void levelBatchDone();

private:
    // Pushes the step, its text naming the place it changes.
    void push(QUndoCommand *step, const QString &place);
    friend class DocumentStep;
    // Tests reach the store behind the history, to check that a step which no longer fits the
    // document is refused.
    friend class DocumentTestAccess;
    // Each brings the rule status up to date, then emits the signal of its name.
    void announceLevel(int level, LevelParts parts);
    void announceInsertion(int level);
    void announceRemoval(int level);
    void announceMove(int from, int to);
    // The levels as one list of indexes of the document, ascending, each once; empty when one
    // is no level of the document.
    std::vector<int> documentLevels(std::vector<int> levels) const;
    CodeReplace::Count pushReplacement(char from, char to,
                                       const std::vector<std::pair<int, CellSet>> &where,
                                       int repairLevel);
    void announceReplacement();
    // A byte of a level's record set as one step of `kind`, told as `part`; no step when the
    // level holds the value already. Every byte field of a level goes through here.
    void setLevelByte(int level, LevelStore::ByteField field, LevelPart part, int value,
                      StepKind kind);
    // The same for several levels as one step; false when none changes.
    bool setLevelBytes(std::vector<int> levels, LevelStore::ByteField field, LevelPart part,
                       int value, StepKind kind);

    LevelStore mStore;
    LevelStatus *mStatus = nullptr;
    QUndoStack *mUndoStack = nullptr;
    quint64 mGeneration = 0;
    int mLevelBatch = 0;
    quint64 mStroke = 0; // serial of the open stroke; 0: none is open
    quint64 mStrokeSerial = 0;
    bool mUnsavedOutsideHistory = false;
    bool mModifiedShown = false; // what modifiedChanged said last
    void updateModified();
};

} // namespace Vortalis

Q_DECLARE_OPERATORS_FOR_FLAGS(Vortalis::Document::LevelParts)
