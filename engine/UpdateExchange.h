// One request and its reply over a connected stream endpoint.
#ifndef UPDATE_EXCHANGE_H
#define UPDATE_EXCHANGE_H

#include <string>

#include <SupportDefs.h>

class BNetEndpoint;

enum class ExchangeResult {
	kDone,
	kSendFailed,
	kReceiveFailed,
	// Nothing came within the time limit.
	kTimedOut,
};

class UpdateExchange {
public:
	// The most a reply may bring; what comes after it is not read.
	static constexpr size_t kMaxReply = 8192;
	// Smallest room for the request text and the reply text.
	static constexpr size_t kTextCapacity = 1024;

	// timeout is in tenths of a second; the result in microseconds.
	static bigtime_t TimeLimit(int32 timeout);

	// Sends request, then reads until the peer closes, kMaxReply bytes have
	// come, or timeLimit has passed since the first bytes came. Only a first
	// receive that brings nothing fails (kTimedOut when its time ran out). replyText gets the reply as
	// UpdateReply::Text keeps it for a text buffer the request's size (at
	// least kTextCapacity).
	static ExchangeResult Run(BNetEndpoint& endpoint, const std::string& request,
		bigtime_t timeLimit, std::string& replyText);
};

#endif
