/*
 * Mirrors a view snapshot into a list widget and sends the user's selections and double-clicks
 * back as row messages. ApplyState raises fApplying while it changes the widget, and the selection
 * handler stays silent meanwhile, so the model's own change does not come back as the user's.
 */
#include <QtListControl.h>

#include <QListWidget>

namespace BPrivate {

QtListControl::QtListControl(QWidget* window, QtInputSink sink) :
	QtControl(new QListWidget(window), ViewKind::kListView, std::move(sink)),
	fList(static_cast<QListWidget*>(Widget()))
{
	fList->setSelectionMode(QAbstractItemView::SingleSelection);
	fList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
	// The selection, not the current row: focus alone moves the current row
	// to the first item, which selects nothing.
	QObject::connect(fList, &QListWidget::itemSelectionChanged, [this] {
		QList<QListWidgetItem*> selected = fList->selectedItems();
		if (fApplying || selected.isEmpty())
			return;
		Send(RowSelected{.window = WindowId(),
			.view = ViewId(),
			.row = fList->row(selected.first())});
	});
	QObject::connect(fList, &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) {
		Send(RowInvoked{.window = WindowId(), .view = ViewId(), .row = fList->row(item)});
	});
}

BRect
QtListControl::Placement(const ViewSnapshot& view, const ViewSnapshot* parent) const
{
	if (parent != nullptr && parent->kind == ViewKind::kScrollView)
		return parent->frameInWindow;
	return view.frameInWindow;
}

void
QtListControl::ApplyState(const ViewSnapshot& view)
{
	fApplying = true;
	// Refilled only on a difference, since clear() also drops the selection.
	if (view.items != fItems) {
		fItems = view.items;
		fList->clear();
		for (const std::string& item : fItems)
			fList->addItem(QString::fromStdString(item));
	}
	// A row outside the list means no selection: with 3 items, 3 becomes -1.
	int selection = view.selection >= 0 && view.selection < fList->count() ? view.selection : -1;
	// The current row may already match with nothing selected, so the item's own state is checked
	// too.
	if (fList->currentRow() != selection
		|| (selection >= 0 && !fList->item(selection)->isSelected())) {
		if (selection < 0) {
			fList->clearSelection();
			fList->setCurrentRow(-1);
		} else {
			fList->setCurrentRow(selection, QItemSelectionModel::ClearAndSelect);
		}
	}
	fApplying = false;
}

}  // namespace BPrivate
