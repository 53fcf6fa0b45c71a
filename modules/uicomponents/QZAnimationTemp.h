#pragma once

// One thing an animator drives: it is handed a progress from 0 to 1 on every frame.
class QZAnimationTemp {
public:
    virtual ~QZAnimationTemp() = default;
    virtual double progress() const = 0;
    virtual void setProgress(double progress) = 0;
};
