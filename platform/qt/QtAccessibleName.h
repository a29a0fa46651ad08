// Platform-internal, Qt display module: what a screen reader calls a view,
// from what the model shows of it, so that every window is named alike
// without the module knowing any window.
#ifndef QT_ACCESSIBLE_NAME_H
#define QT_ACCESSIBLE_NAME_H

#include <QString>

#include <ViewSnapshot.h>

namespace BPrivate {

class QtAccessibleName {
public:
	// The view's label as the model gives it, without the colon a field's
	// label ends in ("Email Address:" is "Email Address"). A view that the
	// user works with but that has no label (a list) is named by its view
	// name, its words spaced apart ("HostList" is "Host List"). Empty for
	// anything else.
	static QString Of(const ViewSnapshot& view);

	// "HostList" is "Host List"; a name already in words stays as it is.
	static QString Words(const QString& name);
};

}  // namespace BPrivate

#endif
