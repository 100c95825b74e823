#pragma once

// The sign-in screen's helpers. Only the sign-in day count is part of the game so far; the
// screen itself is not.
class UtilLayer {
public:
    // The sign-in day count ("LoadingDate", default 0).
    static int getLoadingDate();
    static void setLoadingDate(int days);
};
