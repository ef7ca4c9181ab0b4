/*
 * Turns a 320x200 PNG capture into a 1280x960 PNG in two scaling passes. The first pass enlarges
 * by a whole factor of five with nearest-neighbour sampling, so every source pixel becomes a sharp
 * 5x5 block. The second pass resamples that 1600x1000 image with a smoothing filter to the 4:3
 * size. Only this last pass stretches the pixels unevenly: 0.8 across and 0.96 down.
 */
#include "Screenshot.h"

#include <cairo.h>

#include <memory>

#include "AssetError.h"

namespace numora::assets {

namespace {

constexpr int CaptureWidth = 320;
constexpr int CaptureHeight = 200;
constexpr int WholeScale = 5;
constexpr int ShotWidth = 1280;
constexpr int ShotHeight = 960;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Draws source onto a new surface of the given size, scaled to fill it with the given filter.
Surface scaled(cairo_surface_t* source, int width, int height, cairo_filter_t filter) {
    // The RGB24 target has no alpha, so the result is always opaque.
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    cairo_t* cr = cairo_create(target.get());
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(source),
                double(height) / cairo_image_surface_get_height(source));
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Padding repeats the edge pixels beyond the source, so filtered samples at the border do not
    // blend with empty space.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return target;
}

}  // namespace

void writeScreenshot(const std::filesystem::path& capture, const std::filesystem::path& png) {
    // Cairo returns an error surface, not a null pointer, when a PNG cannot be loaded. That is why
    // the status is checked instead.
    Surface source(cairo_image_surface_create_from_png(capture.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS)
        throw AssetError(capture.string() + ": not a readable PNG");
    if (cairo_image_surface_get_width(source.get()) != CaptureWidth ||
        cairo_image_surface_get_height(source.get()) != CaptureHeight)
        throw AssetError(capture.string() + ": not a 320x200 capture of the graphics screen");
    // Nearest sampling first keeps every pixel a crisp block before the uneven resize in the next
    // step.
    Surface sharp = scaled(source.get(), CaptureWidth * WholeScale, CaptureHeight * WholeScale, CAIRO_FILTER_NEAREST);
    Surface shot = scaled(sharp.get(), ShotWidth, ShotHeight, CAIRO_FILTER_GOOD);
    if (cairo_surface_write_to_png(shot.get(), png.c_str()) != CAIRO_STATUS_SUCCESS)
        throw AssetError(png.string() + ": cannot be written");
}

}  // namespace numora::assets
