// Private to the platform: the way into handlers and loopers for the app
// kit's own classes (loopers attaching handlers, messengers finding their
// target, the application running its loop) and for windows (whether the
// queue is empty). LooperAccess is the one friend of BHandler and BLooper, so
// that their public headers name no friend class and no hook of the
// platform's. It holds no state; each call has the rules of the member it
// reaches (the looper's lock for a handler's looper, the token's own mutex
// for the token's fields).
#ifndef LOOPER_ACCESS_H
#define LOOPER_ACCESS_H

#include <memory>

class BHandler;
class BLooper;
struct handler_token;
struct looper_state;

namespace BPrivate {

class LooperAccess {
public:
	// Tells messengers whether the handler still exists, and where it is.
	static const std::shared_ptr<handler_token>& Token(const BHandler& handler);
	static void SetLooper(BHandler& handler, BLooper* looper);
	static BHandler* NextHandler(const BHandler& handler);
	static void SetNextHandler(BHandler& handler, BHandler* next);

	// The state the looper shares with its messengers and handler tokens.
	static const std::shared_ptr<looper_state>& State(const BLooper& looper);
	// Runs the loop on the calling thread, which holds the looper's lock;
	// returns after Quit(), still holding it (the application's Run).
	static void RunLoopOnCurrentThread(BLooper& looper);
	// Whether no message waits in the queue (the one being handled does
	// not count): a window's barrier waits behind the rest.
	static bool QueueIsEmpty(const BLooper& looper);
};

}  // namespace BPrivate

#endif
