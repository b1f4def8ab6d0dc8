// The group and account boxes of the loan report window: search lists filled from the books on
// the window's look-up worker, and the ids of the names chosen.

#include "base/Numbers.h"
#include "base/WorkerCalls.h"
#include "loans/LoanReport.h"
#include "loans/Lookups.h"
#include "ui/ErrorBox.h"
#include "ui/FocusHooks.h"
#include "ui/KeyFilters.h"
#include "ui/KeyPress.h"
#include "ui/LoanAgeingForm.h"
#include "ui/LoanBooks.h"
#include "ui/SearchList.h"
#include "ui/SelectTextOnFocus.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Fixed height in pixels of a dropped list; its width follows the box it hangs under.
constexpr int ListHeight = 160;

// Puts the list right under its box, over whatever is there.
void DropUnder(QListWidget* list, const QLineEdit* box) {
    // The box's bottom-left corner, mapped into the coordinates of the list's parent, because
    // setGeometry places the list in that parent's frame.
    const QPoint corner = box->mapTo(list->parentWidget(), QPoint(0, box->height()));
    list->setGeometry(corner.x(), corner.y(), box->width(), ListHeight);
    // Raising it above its siblings lets the list cover the controls below the box.
    list->raise();
}

} // namespace

// s is captured by reference in every hook, so it must live as long as its box. Both the change
// and lost-focus handlers are member pointers, so one routine wires the group and the account box
// alike.
void LoanAgeingForm::wireSearchBox(SearchBox& s, void (LoanAgeingForm::*change)(),
                                   void (LoanAgeingForm::*lostFocus)()) {
    InstallQuoteKeyFilter(s.box);
    connect(s.box, &QLineEdit::textChanged, this, change);
    SelectTextWhenFocused(s.box);
    // Getting focus fills the list but keeps it hidden, so the names are ready before the first
    // key.
    OnGotFocus(s.box, [this, &s] { refill(s, true); });
    OnKeyDown(s.box, [&s](int key) {
        // setText emits textChanged when the text differs, so taking the chosen name also starts a
        // fresh refill.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            s.box->setText(SelectedListText(s.list));
        else
            MoveListSelection(key, s.list);
    });
    OnLostFocus(s.box, [this, lostFocus] { (this->*lostFocus)(); });
}

void LoanAgeingForm::TxtLGroup_Change() {
    refill(groups_, false);
}

void LoanAgeingForm::TxtName_Change() {
    refill(names_, false);
}

// Group ids are padded to four digits (7 becomes "0007"); account ids, with 0 digits, are not
// padded.
void LoanAgeingForm::TxtLGroup_LostFocus() {
    leave(groups_, QStringLiteral("LocalGroup"), QStringLiteral("LocalID"), 4);
}

void LoanAgeingForm::TxtName_LostFocus() {
    leave(names_, QStringLiteral("Acc"), QStringLiteral("Accode"), 0);
}

// Each refill raises s.generation, and a result or error carrying an older number is dropped, so
// only the latest request for a box reaches its list. The account lookup is filtered by the group
// code read from LblGcode.
void LoanAgeingForm::refill(SearchBox& s, bool keepHidden) {
    const int generation = ++s.generation;
    const bool accounts = &s == &names_;
    const auto group = static_cast<qint32>(LeadingDigits(LblGcode->text()));
    // CurrentLoanBooks reads the settings here on the interface thread, inside Guarded, and can
    // raise; the job gets copies of everything it uses and never touches a widget.
    Guarded(this, [&] {
        CallOnWorker<QStringList>(
            *lookups_,
            [books = CurrentLoanBooks(ctx_), state = loans_, text = s.box->text(), group,
             accounts](JobControl& job) {
                // The captured state is const inside the job lambda, and OnLoanBooks takes a
                // non-const LoanState, so a copy is passed.
                LoanState loans = state;
                return OnLoanBooks(books, job, loans, [&](LoanContext& ctx) {
                    return accounts ? LoanAccountNames(ctx, text, group)
                                    : LoanGroupNames(ctx, text);
                });
            },
            [this, &s, generation, keepHidden](const QStringList& names) {
                if (generation != s.generation)
                    return;
                s.list->clear();
                s.list->addItems(names);
                DropUnder(s.list, s.box);
                ShowListMatch(s.list, s.box->text());
                // The list is hidden only after it has been filled and matched, so a fill on focus
                // leaves it ready without covering the form.
                if (keepHidden)
                    s.list->hide();
            },
            [this, &s, generation](const JobEnd& end) {
                if (end.error && generation == s.generation)
                    Dialogs::current().critical(this, end.error->text());
            });
    });
}

void LoanAgeingForm::leave(SearchBox& s, const QString& table, const QString& idColumn,
                           int digits) {
    if (!s.box->text().trimmed().isEmpty()) {
        // A non-empty text snaps to the first entry it prefixes, or to the first entry when none
        // matches. That setText starts a refill, which the generation bump below discards.
        int found = FindListPrefix(s.box->text(), s.list);
        if (found < 0 && s.list->count() > 0)
            found = 0;
        if (found >= 0)
            s.box->setText(s.list->item(found)->text());
    }
    // The list stays hidden: what the change just asked for is not shown.
    ++s.generation;
    s.list->hide();
    // lookupsOutstanding_ counts lookups begun; each lookupDone lowers it and lets
    // showWhenLookedUp decide whether the window can show.
    ++lookupsOutstanding_;
    const bool asked = Guarded(this, [&] {
        CallOnWorker<qint32>(
            *lookups_,
            [books = CurrentLoanBooks(ctx_), state = loans_, name = s.box->text(), table,
             idColumn](JobControl& job) {
                LoanState loans = state;
                return OnLoanBooks(books, job, loans, [&](LoanContext& ctx) {
                    return GetIdByName(ctx, name, table, idColumn);
                });
            },
            [this, &s, digits](qint32 id) {
                s.id->setText(QStringLiteral("%1").arg(id, digits, 10, QLatin1Char('0')));
                lookupDone();
            },
            [this](const JobEnd& end) {
                if (end.error)
                    Dialogs::current().critical(this, end.error->text());
                lookupDone();
            });
    });
    // When Guarded returns false, the count raised above is lowered here at once.
    if (!asked)
        lookupDone();
}

void LoanAgeingForm::lookupDone() {
    --lookupsOutstanding_;
    showWhenLookedUp();
}
