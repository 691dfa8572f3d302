// Renders and presents one frame of every active view.
#pragma once

void RenderFrame();
