// Drives the application's windows on the real Qt display in this process:
// the platform loads the Qt module on Qt's offscreen platform, and the test
// clicks and types into the real widgets (QTest) on the Qt thread through
// the module's hooks. Input so goes the same way as a user's.
#ifndef QT_TEST_DRIVER_H
#define QT_TEST_DRIVER_H

#include <dlfcn.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <SupportDefs.h>

class QtTestDriver {
public:
	// Before the first window: the display is to be the Qt module, offscreen
	// unless the one who runs the tests chose a Qt platform (QT_QPA_PLATFORM=xcb
	// to watch them on a desktop).
	static void UseOffscreenQt()
	{
		setenv("ZEPHLY_DISPLAY", "qt", 1);
		setenv("ZEPHLY_DISPLAY_MODULE", ZEPHLY_QT_MODULE, 1);
		setenv("QT_QPA_PLATFORM", "offscreen", 0);
	}

	// True once the platform has loaded the module and its Qt thread runs.
	bool Attach()
	{
		if (fCall != nullptr)
			return true;
		void* module = dlopen(ZEPHLY_QT_MODULE, RTLD_NOW | RTLD_NOLOAD);
		if (module == nullptr)
			return false;
		fCall = reinterpret_cast<CallHook>(dlsym(module, "zephly_qt_call"));
		fSync = reinterpret_cast<SyncHook>(dlsym(module, "zephly_qt_sync"));
		return fCall != nullptr && fSync != nullptr;
	}

	// Runs work on the Qt thread and waits for it.
	bool OnQt(const std::function<void()>& work)
	{
		if (!Attach())
			return false;
		auto trampoline = [](void* data) { (*static_cast<const std::function<void()>*>(data))(); };
		return fCall(trampoline, const_cast<std::function<void()>*>(&work));
	}

	// Qt thread only: the shown top-level widget with this title.
	static QWidget* ShownWindow(const std::string& title)
	{
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (widget->isVisible() && widget->windowTitle().toStdString() == title)
				return widget;
		}
		return nullptr;
	}

	// Waits (generously) for a shown window with the title; its model id.
	uint32 WaitForWindow(const std::string& title)
	{
		uint32 id = 0;
		Poll([&] {
			OnQt([&] {
				if (QWidget* window = ShownWindow(title))
					id = window->property("zephlyWindowId").toUInt();
			});
			return id != 0;
		});
		return id;
	}

	bool WaitUntilHidden(const std::string& title)
	{
		return Poll([&] {
			bool gone = false;
			if (!OnQt([&] { gone = ShownWindow(title) == nullptr; }))
				return false;
			return gone;
		});
	}

	// Waits until the window has handled all input sent so far and the
	// display shows the result.
	bool Sync(uint32 windowId)
	{
		return Attach() && fSync(windowId, 20'000'000);
	}

	static bool Poll(const std::function<bool()>& done)
	{
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (std::chrono::steady_clock::now() < deadline) {
			if (done())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return false;
	}

private:
	using CallHook = bool (*)(void (*)(void*), void*);
	using SyncHook = bool (*)(uint32, bigtime_t);
	CallHook fCall = nullptr;
	SyncHook fSync = nullptr;
};

#endif
