#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "modules/signature/PPSSignaturePoint.h"
#include "platform/foundation/CreateShared.h"
#include "platform/quartz/CGColor.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIView.h"

class UIImage;

// The drawing canvas of a signature pad. A finger's stroke leaves an ink line whose width
// follows its speed (thick when slow, thin when fast), smoothed along quadratic curves
// into one triangle strip of all strokes; a tap leaves a dot; a long press wipes the pad.
// The vertices live in two buffers of at most kMaximumVertices, set aside once; further
// vertices are dropped until the pad is erased. The ink is rasterised with cairo,
// supersampled for smooth edges, on a transparent background. Main thread.
class PPSSignatureView : public UIView {
public:
    static constexpr uint32_t kMaximumVertices = 100000;
    static constexpr float kInitialThickness = 0.003f;

    // Background white, ink black, with its pan, tap and long-press recognisers.
    static std::shared_ptr<PPSSignatureView> create(CGRect frame);

    bool hasSignature() const { return hasSignature_; }
    uint32_t length() const { return length_; }
    uint32_t dotsLength() const { return dotsLength_; }
    const PPSSignaturePoint* vertices() const { return vertices_.get(); }
    const PPSSignaturePoint* dots() const { return dots_.get(); }
    float penThickness() const { return penThickness_; }

    const std::shared_ptr<UIColor>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::shared_ptr<UIColor> color);
    // Also the clear colour that every canvas of the process shares.
    void setBackgroundColor(std::shared_ptr<UIColor> color) override;
    static CGColor clearColor();

    // Runs when a stroke begins.
    void setStrokeBeganHandler(std::function<void()> handler) { strokeBegan_ = std::move(handler); }
    // The dots' random radii come from this source (seeded from the system unless set).
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    // What the recognisers report, in view points and points per second.
    void pan(UIGestureRecognizerState state, CGPoint location, CGPoint velocity);
    void tap(UIGestureRecognizerState state, CGPoint location);
    void longPress(UIGestureRecognizerState state);
    void erase();

    // The ink at the screen's scale on a transparent background; nil for a pad of no size.
    std::shared_ptr<UIImage> snapshot() const;
    // The ink to save: none without a signature (dots alone are none); turned a quarter
    // turn counter-clockwise on a phone when `rotate` (the phone pad is signed turned),
    // and fitted into 400 × 400 when `square`. The pad keeps its ink.
    std::shared_ptr<UIImage> signatureImage(bool rotate, bool square) const;
    // The image turned a quarter turn, at scale 1, its sides swapped.
    static std::shared_ptr<UIImage> rotateImage(const std::shared_ptr<UIImage>& image, bool clockwise);
    // The image fitted into `size` with its aspect kept, at scale 1.
    static std::shared_ptr<UIImage> reduceImage(const std::shared_ptr<UIImage>& image, CGSize size);

    ~PPSSignatureView() override;

protected:
    friend struct CreateAccess;
    PPSSignatureView();

private:
    void commonInit();
    void addVertex(const PPSSignaturePoint& point, bool dot);
    PPSSignaturePoint vertexFor(CGPoint point, float shade) const;
    void addTriangleStripPoints(const PPSSignaturePoint& previous, const PPSSignaturePoint& next);
    void requestRedraw() { ++redrawRequests_; }

    std::unique_ptr<PPSSignaturePoint[]> vertices_;
    std::unique_ptr<PPSSignaturePoint[]> dots_;
    uint32_t length_ = 0;
    uint32_t dotsLength_ = 0;
    float penThickness_ = kInitialThickness;
    float previousThickness_ = 0;
    CGPoint previousPoint_{-100, -100};
    CGPoint previousMidPoint_{0, 0};
    PPSSignaturePoint previousVertex_;
    // The direction across the stroke of the last strip points, for a step of no length.
    float previousNormal_[2] = {0, 0};
    bool hasSignature_ = false;
    std::shared_ptr<UIColor> strokeColor_;
    std::function<void()> strokeBegan_;
    std::mt19937 random_;
    uint64_t redrawRequests_ = 0;
};
