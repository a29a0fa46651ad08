// The one Qt display of this test program, with a recording host:
// QApplication can be made only once per process, so every test of the
// program shares it. Started before the first test, stopped after the last.
#ifndef SHARED_QT_DISPLAY_H
#define SHARED_QT_DISPLAY_H

#include <gtest/gtest.h>

#include <cstdlib>

#include <QtDisplay.h>

#include "RecordingDisplayHost.h"

class SharedQtDisplay : public testing::Environment {
public:
	void SetUp() override
	{
		sHost = new RecordingDisplayHost;
		// Offscreen, unless run on a desktop (tests/desktop/with-desktop).
		const char* platform = std::getenv("QT_QPA_PLATFORM");
		sDisplay = new BPrivate::QtDisplay(
			platform != nullptr && *platform != '\0' ? platform : "offscreen");
		ASSERT_EQ(sDisplay->Start(sHost), B_OK);
	}
	void TearDown() override
	{
		sDisplay->Stop();
		delete sDisplay;
		delete sHost;
	}

	static RecordingDisplayHost& Host() { return *sHost; }
	static BPrivate::QtDisplay& Display() { return *sDisplay; }

private:
	static inline RecordingDisplayHost* sHost = nullptr;
	static inline BPrivate::QtDisplay* sDisplay = nullptr;
};

#endif
