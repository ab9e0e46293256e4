#pragma once

class OLFilter;

// The current filter of the records view, shared by the views and the queries that follow it.
// One object per process; it holds no filter until a view sets one.
class OLFilterUtil {
public:
    static OLFilterUtil &sharedInstance();

    OLFilter *filter() const { return filter_; }
    void setFilter(OLFilter *filter) { filter_ = filter; }

    OLFilterUtil(const OLFilterUtil &) = delete;
    OLFilterUtil &operator=(const OLFilterUtil &) = delete;

private:
    OLFilterUtil() = default;
    OLFilter *filter_ = nullptr;
};
