#pragma once

// The owner of a previous/next pair: it keeps the current item and steps it.
class PreNextBtnEvent {
public:
    virtual ~PreNextBtnEvent() = default;
    virtual void preoperation() {}
    virtual void nextoperation() {}
};
