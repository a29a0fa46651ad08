// Platform-internal, Qt display module: a BListView as a single-selection
// QListWidget that fills its scroll view's frame (the widget draws the
// frame and the scroll bar itself).
#ifndef QT_LIST_CONTROL_H
#define QT_LIST_CONTROL_H

#include <string>
#include <vector>

#include <QtControl.h>

class QListWidget;

namespace BPrivate {

class QtListControl : public QtControl {
public:
	QtListControl(QWidget* window, QtInputSink sink);

protected:
	BRect Placement(const ViewSnapshot& view, const ViewSnapshot* parent) const override;
	void ApplyState(const ViewSnapshot& view) override;

private:
	QListWidget* fList;  // the control's widget
	std::vector<std::string> fItems;
	bool fApplying = false;
};

}  // namespace BPrivate

#endif
