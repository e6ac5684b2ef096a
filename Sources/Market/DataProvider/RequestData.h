#pragma once

// One entry of the pending-request list: the data type of a request and when it went out.
struct RequestData {
    int reqId { 0 };            // data type; 0 is a page load of the in-app browser
    double curDistance { 0 };   // send time, seconds on the main run loop's clock
};
