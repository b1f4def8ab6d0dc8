/*
 * Assembles the messaging window for UI tests on a fresh store. Members are built in declaration
 * order, so the store and the fake dialogs exist before the gateway takes the store's context. The
 * constructor sets the timer interval, then creates, loads and shows the window. The helpers find
 * controls by name, switch tabs, click list rows and read the Send table back.
 */
#pragma once

#include "FakeDialogs.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "support/IdleLink.h"
#include "support/TestStore.h"
#include "ui/SMS.h"

#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// A fresh store, a gateway whose timer runs at its start interval, fake message boxes and the
// messaging window, loaded and shown.
struct SmsRig {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway{store.context(), std::make_unique<IdleLink>()};
    // Declared last, so it is destroyed first, before the gateway and the store it uses.
    std::unique_ptr<SMS> window;

    SmsRig() {
        gateway.SetTimerInterval(Gateway::StartInterval);
        window = std::make_unique<SMS>(store.context(), gateway);
        window->load();
        // On failure, QVERIFY records the failure and returns from the constructor.
        QVERIFY(ShowActive(window.get()));
    }

    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }

    void showTab(int index) { find<QTabWidget>("XTab1")->setCurrentIndex(index); }

    void clickRow(const char* listName, int row) {
        auto* list = find<QTreeWidget>(listName);
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->scrollToItem(item);
        // The row is scrolled into view first, so its rectangle lies inside the viewport and the
        // click lands on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }

    // Column values of every Send row in serial order.
    QList<QVariantList> sendRows(const QString& columns) const {
        // columns goes into the select unquoted. The values stay QVariants, so the comparisons
        // also check types, such as Mobile read as a double.
        QSqlQuery query = RunQuery(store.db(), QStringLiteral("select ") + columns +
                                                   QStringLiteral(" from Send order by SN"));
        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            rows.append(row);
        }
        return rows;
    }
};
