/*
 * Performs one transfer per step and folds its outcome into ok_, which stays false after the first
 * failure although later steps still send.
 */
#include "state/operation.h"

#include "link/bridge_link.h"
#include "state/snapshot.h"

namespace zq {

void RequestSequence::Load(int n, int timeout) {
    bus_.link.Load_Block(n, timeout);
    ok_ = ok_ && bus_.link.last_send_result == n;
}

void RequestSequence::Request(uint8_t code, int timeout) {
    bus_.link.Send_Request(code, timeout);
    // There is no length to compare here, so a result of zero or more counts as delivered.
    ok_ = ok_ && bus_.link.last_send_result >= 0;
}

void RequestSequence::Bulk(const uint8_t* data, int len, int timeout) {
    bus_.link.Bulk_Write(data, len, timeout);
    ok_ = ok_ && bus_.link.last_send_result == len;
}

void RequestSequence::Refresh() {
    Get_ZQ5198_Settings(bus_.link, bus_.snapshot);
    ok_ = ok_ && bus_.snapshot.last_refresh_complete;
}

}  // namespace zq
