import { lazy, useState, type ComponentType, type LazyExoticComponent } from 'react';
import { createHashRouter, RouterProvider, type RouteObject } from 'react-router';
import { AppLayout } from '@/layout/app-layout';
import { PageLoader } from './page-loader';
import { RouteErrorScreen } from './route-error-screen';

type Page = LazyExoticComponent<ComponentType>;

// Each page is a file of its own, fetched the first time its route is shown.
const pages: Record<string, Page> = {
  home: lazy(() => import('@/pages/home')),
  search: lazy(() => import('@/pages/search')),
  volumeExplorer: lazy(() => import('@/pages/volume-explorer')),
  addVolume: lazy(() => import('@/pages/add-volume')),
  tags: lazy(() => import('@/pages/tags')),
  smartFolders: lazy(() => import('@/pages/smart-folders')),
  timeline: lazy(() => import('@/pages/timeline')),
  diskMap: lazy(() => import('@/pages/disk-map')),
  settings: lazy(() => import('@/pages/settings')),
  about: lazy(() => import('@/pages/about')),
  notFound: lazy(() => import('@/pages/not-found')),
};

function loaded(PageView: Page) {
  return (
    <PageLoader>
      <PageView />
    </PageLoader>
  );
}

export function createRoutes(layout = <AppLayout />): RouteObject[] {
  return [
    {
      path: '/',
      element: layout,
      errorElement: <RouteErrorScreen />,
      children: [
        { index: true, element: loaded(pages.home) },
        { path: 'search', element: loaded(pages.search) },
        { path: 'volume/:uuid', element: loaded(pages.volumeExplorer) },
        { path: 'add-volume', element: loaded(pages.addVolume) },
        { path: 'tags', element: loaded(pages.tags) },
        { path: 'smart-folders', element: loaded(pages.smartFolders) },
        { path: 'timeline', element: loaded(pages.timeline) },
        { path: 'disk-map', element: loaded(pages.diskMap) },
        { path: 'settings', element: loaded(pages.settings) },
        { path: 'about', element: loaded(pages.about) },
        { path: '*', element: loaded(pages.notFound) },
      ],
    },
  ];
}

/** Draws the route table for the URL fragment (the route lives after "#"). */
export function AppRouter({ routes }: { routes?: RouteObject[] }) {
  const [router] = useState(() => createHashRouter(routes ?? createRoutes()));
  return <RouterProvider router={router} />;
}
