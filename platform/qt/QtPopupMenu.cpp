#include <QtPopupMenu.h>

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace BPrivate {

QMenu*
QtPopupMenu::Popup(const std::vector<Item>& items, QPoint screenPoint,
	std::function<void(int32_t index)> chosen)
{
	auto* menu = new QMenu();
	menu->setAttribute(Qt::WA_DeleteOnClose);
	auto done = std::make_shared<bool>(false);
	auto report = [done, chosen](int32_t index) {
		if (*done)
			return;
		*done = true;
		if (chosen)
			chosen(index);
	};
	for (size_t i = 0; i < items.size(); i++) {
		const Item& item = items[i];
		if (item.separator) {
			menu->addSeparator();
			continue;
		}
		QAction* action = menu->addAction(QString::fromStdString(item.label));
		action->setEnabled(item.enabled);
		if (item.marked) {
			action->setCheckable(true);
			action->setChecked(true);
		}
		QObject::connect(action, &QAction::triggered, menu,
			[report, index = static_cast<int32_t>(i)] { report(index); });
	}
	// Qt hides the menu before it reports the triggered action, so "closed
	// without a choice" is decided after the events of the close have run.
	QObject::connect(menu, &QMenu::aboutToHide, menu,
		[report] { QTimer::singleShot(0, [report] { report(-1); }); });
	menu->popup(screenPoint);
	return menu;
}

}  // namespace BPrivate
